// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/SelfRemovalScript.h"

#include "platform/SafeFile.h"
#include "platform/TrimLowCodes.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SelfRemovalScript {

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Each single quote becomes '\'' (close the quoted run, add an escaped quote, reopen it). For
    // example, it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString text(const QString &executablePath, const QString &updaterDir, const QString &programName,
             const QString &scriptPath)
{
    const QString updater = shellQuoted(executablePath);
    const QString removeUpdater = QStringLiteral("rm -f -- ") + updater;
    // The first rm is tried once. The loop then retries it while the file still exists, up to
    // MaxTries times with SecondsBetweenTries between tries (600 × 0.1 s, about a minute),
    // counting in n.
    QStringList lines{
        QStringLiteral("n=0"),
        removeUpdater,
        QStringLiteral("while [ -e %1 ] && [ \"$n\" -lt %2 ]; do").arg(updater, QString::number(MaxTries)),
        QStringLiteral("  sleep ") + QLatin1String(SecondsBetweenTries),
        QStringLiteral("  n=$((n + 1))"),
        QStringLiteral("  ") + removeUpdater,
        QStringLiteral("done"),
    };
    // Only an accepted name gets a start line. The trailing " &" runs that program in the
    // background, so the script goes on to delete itself.
    const QString name = trimLowCodes(programName);
    if (UpdaterNames::isAcceptedProgramName(name))
        lines.append(shellQuoted(updaterDir + name) + QStringLiteral(" &"));
    lines.append(QStringLiteral("rm -f -- ") + shellQuoted(scriptPath));
    // This runs after the script file is removed, because rmdir deletes only an empty folder.
    lines.append(QStringLiteral("rmdir -- ") + shellQuoted(QFileInfo(scriptPath).absolutePath()));
    // The final newline ends the last command line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void start(const UpdaterEnvironment &environment, const QString &executablePath, const QString &updaterDir,
           const QString &programName)
{
    // The path is set before the text is built, because the script names its own file in order to
    // remove it.
    QString path;
    try {
        const QString folder =
            SafeFile::makePrivateTempDir(environment.scriptParentDir, QStringLiteral("quillmaker-update"));
        path = QDir(folder).filePath(QLatin1String(FileName));
        // The paths in the script must be the bytes the file system knows them by.
        SafeFile::createNew(folder, QLatin1String(FileName),
                            QFile::encodeName(text(executablePath, updaterDir, programName, path)), 0700);
    } catch (const SafeFileError &error) {
        // The script was not written, so startDetached below is never reached.
        throw UpdateWriteError(error.what());
    }
    // setsid starts /bin/sh in a new session with the script's absolute path as its only argument.
    environment.startDetached(QLatin1String(NewSession), {QLatin1String(Shell), path},
                              environment.workingDir);
}

} // namespace SelfRemovalScript
