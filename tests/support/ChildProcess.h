// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArrayList>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

// A child process of the test, started with the arguments given. Only the test's own children are ever
// ended: one still running when this goes is killed and reaped.
class ChildProcess
{
public:
    ChildProcess(const QString &program, const QStringList &arguments)
    {
        QByteArrayList bytes{QFile::encodeName(program)};
        for (const QString &argument : arguments)
            bytes.append(QFile::encodeName(argument));
        std::vector<char *> argv;
        for (QByteArray &argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // posix_spawn returns after the exec, so a process walk already sees the new image.
        m_started = ::posix_spawn(&m_pid, argv.front(), nullptr, nullptr, argv.data(), environ) == 0;
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess()
    {
        if (m_started) {
            ::kill(m_pid, SIGKILL); // ours and not yet reaped, so the id is still this child's
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_started; }
    pid_t pid() const { return m_pid; }

    // The signal that ended it, or 0 while it runs; it stays a zombie until this object goes.
    int endingSignal() const
    {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid == 0)
            return 0;
        return info.si_code == CLD_KILLED ? info.si_status : -1;
    }

    // endingSignal() once the child has ended; the bound only keeps a child that was never sent a
    // signal from hanging the test (delivery is asynchronous).
    int waitForEnd() const
    {
        for (int i = 0; i < 1000; ++i) {
            if (const int signal = endingSignal())
                return signal;
            QThread::msleep(10);
        }
        return 0;
    }

private:
    pid_t m_pid = -1;
    bool m_started = false;
};
