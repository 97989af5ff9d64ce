// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A local socket listening at a path, as a stranger (or a hung engine) would put one at the engine's
// pipe: it accepts every connection, counts it and never sends a byte.
class ListeningSocket
{
public:
    // The constructor creates, binds and listens before it starts the accepting thread. m_path is
    // the path in file-system encoding and must be shorter than sun_path, so the zero-initialised
    // address keeps a terminating zero after the copy.
    explicit ListeningSocket(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (m_fd < 0 || size_t(m_path.size()) >= sizeof address.sun_path)
            throw std::runtime_error("cannot make a local socket");
        std::copy(m_path.begin(), m_path.end(), address.sun_path);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 8) != 0)
            throw std::runtime_error("cannot listen at " + m_path.toStdString());
        // The thread is started last, once every member it touches is set up.
        m_thread = std::thread([this] { acceptAll(); });
    }
    // m_stop is set before join, and the 50 ms poll bounds how long the thread takes to see it.
    // The accepted fds are closed only after join, when the vector is no longer written. unlink
    // removes the socket file so the path can be bound again.
    ~ListeningSocket()
    {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_accepted)
            ::close(fd);
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    // Safe to read from the test thread while accepting goes on, because m_count is atomic.
    int accepted() const { return m_count; }

private:
    void acceptAll()
    {
        while (!m_stop) {
            pollfd entry{m_fd, POLLIN, 0};
            // Polling with a 50 ms timeout lets the loop recheck m_stop instead of blocking inside
            // accept.
            if (::poll(&entry, 1, 50) > 0) {
                const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    m_accepted.push_back(fd);
                    ++m_count;
                }
            }
        }
    }

    QByteArray m_path;
    int m_fd = -1;
    std::atomic_bool m_stop{false};
    std::atomic_int m_count{0};
    // Only the accepting thread writes this vector, and the destructor reads it after joining that
    // thread.
    std::vector<int> m_accepted;
    std::thread m_thread;
};
