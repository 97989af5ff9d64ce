// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/style/StyleHelperClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

constexpr char HelperName[] = "quillmaker-style";

void closeQuietly(int &fd)
{
    // Closes the descriptor if it is open and sets it to -1, so a second call does nothing.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Our environment, with XDG_RUNTIME_DIR set to runtimeDir when that is not empty.
std::vector<QByteArray> helperEnvironment(const QString &runtimeDir)
{
    std::vector<QByteArray> entries;
    for (char **entry = environ; *entry; ++entry) {
        // When a runtime folder is given, our own XDG_RUNTIME_DIR entry (unset or empty whenever
        // start passes one) is dropped, so the helper sees only the new one.
        if (runtimeDir.isEmpty() || !QByteArray(*entry).startsWith("XDG_RUNTIME_DIR="))
            entries.emplace_back(*entry);
    }
    if (!runtimeDir.isEmpty())
        entries.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDir));
    return entries;
}

// The pointers point into the strings' buffers and end with a null, as posix_spawn's argv and envp
// need. The strings must outlive the pointers and stay unchanged.
std::vector<char *> pointersTo(std::vector<QByteArray> &strings)
{
    std::vector<char *> pointers;
    for (QByteArray &string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

QString StyleHelperClient::defaultProgram()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(HelperName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    // The path is fixed at build time by QM_STYLE_HELPER_BUILD_PATH.
    return QStringLiteral(QM_STYLE_HELPER_BUILD_PATH);
}

StyleHelperClient::StyleHelperClient(QString program, QStringList arguments,
                                     std::chrono::milliseconds pollInterval)
    : m_program(std::move(program)), m_arguments(std::move(arguments)), m_pollInterval(pollInterval)
{
}

StyleHelperClient::~StyleHelperClient()
{
    // Taking the lock waits for a style call running on another thread before the helper is ended.
    const std::lock_guard lock(m_mutex);
    stop();
}

pid_t StyleHelperClient::processId() const
{
    // m_pid is atomic, so this read needs no lock even while a request holds it.
    return m_pid;
}

void StyleHelperClient::style(const QString &page, const QByteArray &charset, const QString &outputFile,
                              const StillWanted &stillWanted)
{
    const std::lock_guard lock(m_mutex);
    // The helper starts lazily, and starts again after stop has ended a failed one.
    if (m_pid == 0)
        start();
    // Compact JSON escapes line breaks inside strings, so the request is exactly one line, such as
    // {"page":…,"charset":…,"out":…} followed by '\n'.
    const QByteArray request =
        QJsonDocument(QJsonObject{{QStringLiteral("page"), page},
                                  {QStringLiteral("charset"), QString::fromLatin1(charset)},
                                  {QStringLiteral("out"), outputFile}})
            .toJson(QJsonDocument::Compact) +
        '\n';
    for (qsizetype sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a vanished helper into EPIPE instead of a SIGPIPE that would end this
        // process. Partial sends continue from `sent`.
        const ssize_t n = ::send(m_socket, request.constData() + sent,
                                 static_cast<size_t>(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stop();
            throw StyleError("the style helper does not take requests");
        }
        sent += n;
    }
    // An empty or unparseable line yields an empty object, which reads as ok false with the reason
    // "no answer". After an error answer the helper stays running.
    const QJsonObject answer = QJsonDocument::fromJson(readLine(stillWanted)).object();
    if (!answer.value(QStringLiteral("ok")).toBool())
        throw StyleError(
            answer.value(QStringLiteral("error")).toString(QStringLiteral("no answer")).toStdString());
}

void StyleHelperClient::start()
{
    int pair[2];
    // SOCK_CLOEXEC keeps both ends out of any other spawned program; dup2 in the child clears the
    // flag on descriptors 0 and 1, so the helper keeps those.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw StyleError("cannot make the style helper's socket");
    const QByteArray program = QFile::encodeName(m_program);
    std::vector<QByteArray> argumentBytes{program};
    for (const QString &argument : m_arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    const std::vector<char *> argv = pointersTo(argumentBytes);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // QTemporaryDir makes its folder for this user alone (mode 0700).
        m_runtimeDir = std::make_unique<QTemporaryDir>();
        if (!m_runtimeDir->isValid()) {
            m_runtimeDir.reset();
            ::close(pair[0]);
            ::close(pair[1]);
            throw StyleError("cannot make the style helper's runtime folder");
        }
    }
    std::vector<QByteArray> environmentBytes =
        helperEnvironment(m_runtimeDir ? m_runtimeDir->path() : QString());
    const std::vector<char *> environment = pointersTo(environmentBytes);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    // Standard error goes to /dev/null, so the helper's messages are dropped.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    // A group of its own, so that ending the group also ends the browser processes the helper starts.
    posix_spawnattr_setpgroup(&attributes, 0);
    // SIGPIPE is reset to default in the helper whatever this process set, since an ignored
    // disposition would otherwise carry across exec.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (failed != 0) {
        ::close(pair[0]);
        m_runtimeDir.reset();
        throw StyleError("cannot start " + m_program.toStdString());
    }
    m_pid = pid;
    m_socket = pair[0];
    // Drops any bytes left over from a previous helper.
    m_pending.clear();
}

void StyleHelperClient::stop()
{
    // The socket is closed even when no helper runs, as after a failed start.
    closeQuietly(m_socket);
    if (m_pid == 0)
        return;
    // m_pid is cleared first, so processId reports no helper. The negative pid sends SIGKILL to
    // the whole group, waitpid reaps the helper, and only then is the runtime folder removed.
    const pid_t pid = m_pid.exchange(0);
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_runtimeDir.reset();
}

QByteArray StyleHelperClient::readLine(const StillWanted &stillWanted)
{
    for (;;) {
        // m_pending may already hold a full line from an earlier recv. The line is returned
        // without its '\n' and the rest is kept: from {"ok":true}\n{ the first object is returned
        // and "{" remains.
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return line;
        }
        pollfd ready{m_socket, POLLIN, 0};
        // poll waits at most pollInterval (100 ms by default), then asks stillWanted. An empty
        // stillWanted means waiting goes on indefinitely.
        const int polled = ::poll(&ready, 1, static_cast<int>(m_pollInterval.count()));
        if (polled == 0) {
            if (stillWanted && !stillWanted()) {
                stop();
                throw StyleAbandoned("the page's job is being ended");
            }
            continue;
        }
        if (polled < 0 && errno == EINTR)
            continue;
        char buffer[4096];
        // A poll error other than EINTR is treated like a helper that closed its end.
        const ssize_t n = polled < 0 ? -1 : ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // recv returning 0 means the helper closed its end of the socket.
        if (n <= 0) {
            stop();
            throw StyleError("the style helper ended");
        }
        m_pending.append(buffer, n);
    }
}
