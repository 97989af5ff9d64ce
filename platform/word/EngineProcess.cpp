// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineProcess.h"

#include "platform/ProcessList.h"
#include "platform/word/PipeSocket.h"
#include "platform/word/WordError.h"

#include <QFile>
#include <QProcess>
#include <thread>

namespace {

constexpr std::chrono::milliseconds PollInterval(20);
constexpr std::chrono::milliseconds KillBound(2000);
constexpr char Shell[] = "/bin/sh";
constexpr char UmaskThenExec[] = "umask 077 && exec \"$0\" \"$@\"";

// Waits until none of the identity's processes is left or the bound has passed.
bool waitUntilGone(const EngineIdentity &identity, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!EngineProcess::find(identity).isEmpty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
}

} // namespace

namespace EngineProcess {

pid_t startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    // The shell sets the umask and then becomes the program (same process id): the umask of this
    // process stays as it is for its other threads.
    QProcess process;
    process.setProgram(QLatin1String(Shell));
    process.setArguments(QStringList{QStringLiteral("-c"), QLatin1String(UmaskThenExec), program} +
                         arguments);
    process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0)
        throw WordError("Cannot start the office engine " + program.toStdString());
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid)
{
    return ProcessList().isAlive(pid);
}

QList<pid_t> find(const EngineIdentity &identity)
{
    return ProcessList().find(QString::fromLatin1(ImageName),
                              QFile::decodeName(identity.commandLineMarker()));
}

bool kill(const EngineIdentity &identity)
{
    return ProcessList().kill(QString::fromLatin1(ImageName),
                              QFile::decodeName(identity.commandLineMarker()));
}

bool endAll(const EngineIdentity &identity, std::chrono::milliseconds grace)
{
    if (!waitUntilGone(identity, grace)) {
        kill(identity);
        if (!waitUntilGone(identity, KillBound))
            return false;
    }
    // An engine that ended by itself removed its socket; a killed one (here or by the watchdog) did not.
    PipeSocket::removeStale(identity.pipeName());
    return true;
}

} // namespace EngineProcess
