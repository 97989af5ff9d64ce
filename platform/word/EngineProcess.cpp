// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineProcess.h"

#include "platform/ProcessList.h"
#include "platform/word/PipeSocket.h"
#include "platform/word/WordError.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds PollInterval(20);
constexpr std::chrono::milliseconds KillBound(2000);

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

Started startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0)
        throw WordError("Cannot start the office engine " + program.toStdString());
    Started started;
    started.pid = static_cast<pid_t>(pid);
    // A group shared with this program would be ours to end too: only a group of the engine's own counts.
    const pid_t group = ::getpgid(started.pid);
    started.group = group > 0 && group != ::getpgrp() ? group : 0;
    return started;
}

bool endStarted(const Started &started, const EngineIdentity &identity)
{
    if (started.group > 0 && ::getpgid(started.pid) == started.group)
        ::kill(-started.group, SIGKILL);
    if (isRunning(started.pid))
        ::kill(started.pid, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + KillBound;
    while (isRunning(started.pid)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
    PipeSocket::removeStale(identity.pipeName());
    PipeSocket::removeFolder(identity.pipeName());
    return true;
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
    // The folder goes too, so that nothing of an ended engine stays in /tmp.
    PipeSocket::removeStale(identity.pipeName());
    PipeSocket::removeFolder(identity.pipeName());
    return true;
}

} // namespace EngineProcess
