// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/SelfRemovalScript.h"

#include "platform/TrimLowCodes.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterNames.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace SelfRemovalScript {

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString text(const QString &executablePath, const QString &updaterDir, const QString &programName)
{
    const QString updater = shellQuoted(executablePath);
    const QString removeUpdater = QStringLiteral("rm -f -- ") + updater;
    QStringList lines{
        QStringLiteral("n=0"),
        removeUpdater,
        QStringLiteral("while [ -e %1 ] && [ \"$n\" -lt %2 ]; do").arg(updater, QString::number(MaxTries)),
        QStringLiteral("  sleep ") + QLatin1String(SecondsBetweenTries),
        QStringLiteral("  n=$((n + 1))"),
        QStringLiteral("  ") + removeUpdater,
        QStringLiteral("done"),
    };
    const QString name = trimLowCodes(programName);
    if (UpdaterNames::isAcceptedProgramName(name))
        lines.append(shellQuoted(updaterDir + name) + QStringLiteral(" &"));
    lines.append(QStringLiteral("rm -f -- ") + QLatin1String(FileName));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void start(const UpdaterEnvironment &environment, const QString &executablePath, const QString &updaterDir,
           const QString &programName)
{
    const QString path = QDir(environment.scriptDir.isEmpty() ? QStringLiteral(".") : environment.scriptDir)
                             .filePath(QLatin1String(FileName));
    // The paths in the script must be the bytes the file system knows them by.
    const QByteArray bytes = QFile::encodeName(text(executablePath, updaterDir, programName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw UpdateWriteError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()).toStdString());
    environment.startDetached(QStringLiteral("setsid"), {QStringLiteral("/bin/sh"), QLatin1String(FileName)},
                              environment.scriptDir);
}

} // namespace SelfRemovalScript
