// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/InterruptSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Write end of the pipe, kept at file scope because the signal handler can reach nothing else; -1
// while no instance is alive.
int g_writeEnd = -1;

void onSignal(int signal)
{
    // write may change errno, and the code the signal interrupted could be about to read it, so it
    // is put back afterwards.
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    // The pipe is non-blocking, so a full pipe drops this byte rather than blocking inside the
    // handler.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

InterruptSignals::InterruptSignals(QObject *parent) : QObject(parent)
{
    // If the pipe cannot be made, no handler is installed and both signals keep their default
    // handling.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptSignals::readPending);
    handle(SIGINT, onSignal);
    handle(SIGTERM, onSignal);
}

InterruptSignals::~InterruptSignals()
{
    if (m_pipe[0] < 0)
        return;
    // The handlers go first, so a late signal can no longer write to a descriptor that is being
    // closed.
    handle(SIGINT, SIG_DFL);
    handle(SIGTERM, SIG_DFL);
    g_writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void InterruptSignals::readPending()
{
    char number = 0;
    // Several signals may arrive before one notification, so the pipe is drained. The non-blocking
    // read returns -1 once it is empty, which ends the loop.
    while (::read(m_pipe[0], &number, 1) == 1)
        emit received(number);
}
