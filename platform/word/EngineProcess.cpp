// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineProcess.h"

#include "platform/word/PipeSocket.h"
#include "platform/word/WordError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <thread>

namespace {

constexpr std::chrono::milliseconds PollInterval(20);
constexpr std::chrono::milliseconds KillBound(2000);
constexpr char Shell[] = "/bin/sh";
constexpr char UmaskThenExec[] = "umask 077 && exec \"$0\" \"$@\"";

QByteArray readProcFile(pid_t pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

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
    // /proc/<pid>/stat: "pid (comm) state ..."; comm may hold blanks and parentheses, the state follows
    // the last ')'.
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return false;
    const char state = stat.at(close + 2);
    return state != 'Z' && state != 'X' && state != 'x';
}

QList<pid_t> find(const EngineIdentity &identity)
{
    QList<pid_t> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        if (identity.matchesCommandLine(readProcFile(pid, "cmdline")) && isRunning(pid))
            result.append(pid);
    }
    return result;
}

bool endAll(const EngineIdentity &identity, std::chrono::milliseconds grace)
{
    if (!waitUntilGone(identity, grace)) {
        for (const pid_t pid : find(identity))
            ::kill(pid, SIGKILL);
        if (!waitUntilGone(identity, KillBound))
            return false;
    }
    // An engine that ended by itself removed its socket; a killed one (here or by the watchdog) did not.
    PipeSocket::removeStale(identity.pipeName());
    return true;
}

} // namespace EngineProcess
