// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

// Kind stays Body, with status 200.
ScriptedReply ScriptedReply::ok(std::string body)
{
    ScriptedReply reply;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::error(int status)
{
    ScriptedReply reply;
    reply.kind = Kind::Status;
    reply.status = status;
    // For example, error(404) answers 404 with the body "error 404" as text/plain.
    reply.body = "error " + std::to_string(status);
    return reply;
}

ScriptedReply ScriptedReply::redirect(std::string location)
{
    ScriptedReply reply;
    reply.kind = Kind::Redirect;
    reply.location = std::move(location);
    return reply;
}

// Stall and breakOff differ only in kind; the request handler decides what happens after the sent
// part.
ScriptedReply ScriptedReply::stall(std::string sentPart, size_t announcedLength)
{
    ScriptedReply reply;
    reply.kind = Kind::Stall;
    reply.body = std::move(sentPart);
    reply.announcedLength = announcedLength;
    return reply;
}

ScriptedReply ScriptedReply::breakOff(std::string sentPart, size_t announcedLength)
{
    ScriptedReply reply;
    reply.kind = Kind::Break;
    reply.body = std::move(sentPart);
    reply.announcedLength = announcedLength;
    return reply;
}

ScriptedReply ScriptedReply::silent()
{
    ScriptedReply reply;
    reply.kind = Kind::Silent;
    return reply;
}

ScriptedReply ScriptedReply::endless(std::string piece)
{
    ScriptedReply reply;
    reply.kind = Kind::Endless;
    reply.body = std::move(piece);
    return reply;
}

// Header names compare case-insensitively, as HTTP treats them.
bool RecordedRequest::hasHeader(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer() : m_server(std::make_unique<httplib::Server>())
{
    // Stalled replies hold a worker each until the server stops; leave room for many.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The keep-alive timeout is in seconds, so an idle kept-alive connection gives its worker back
    // after about one second.
    m_server->set_keep_alive_timeout(1);
    m_server->Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        // Recorded before the reply is chosen or sent, so even silent and stalled requests appear
        // in requests().
        RecordedRequest recorded{request.method, request.path, request.target, {}};
        for (const auto &[key, value] : request.headers)
            recorded.headers.emplace_back(key, value);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(recorded);
        }
        const ScriptedReply reply = nextReply(request.path);
        switch (reply.kind) {
        case ScriptedReply::Kind::Body:
            response.status = reply.status;
            response.set_content(reply.body, "application/octet-stream");
            break;
        case ScriptedReply::Kind::Status:
            response.status = reply.status;
            response.set_content(reply.body, "text/plain");
            break;
        case ScriptedReply::Kind::Redirect:
            response.set_redirect(reply.location, 302);
            break;
        case ScriptedReply::Kind::Stall:
        case ScriptedReply::Kind::Break: {
            const bool stall = reply.kind == ScriptedReply::Kind::Stall;
            const std::string part = reply.body;
            // announcedLength goes out as the Content-Length while only part is sent. For example,
            // stall("abc", 10) writes 3 bytes at offset 0 and is then called again at offset 3.
            response.set_content_provider(
                reply.announcedLength, "application/octet-stream",
                [this, part, stall](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset < part.size())
                        return sink.write(part.data() + offset, part.size() - offset);
                    // A stall holds the worker until the destructor, and returning false then ends
                    // the reply short. Break returns false at once, so the connection closes with
                    // bytes missing.
                    if (stall)
                        waitUntilStopping();
                    return false;
                });
            break;
        }
        case ScriptedReply::Kind::Endless: {
            const std::string piece = reply.body;
            // Returns sink.write's result, which turns false once the client is gone and so ends
            // the loop.
            response.set_chunked_content_provider(
                "application/octet-stream",
                [piece](size_t, httplib::DataSink &sink) { return sink.write(piece.data(), piece.size()); });
            break;
        }
        case ScriptedReply::Kind::Silent:
            // Holds its worker until the destructor; the status set afterwards only lets the
            // handler return.
            waitUntilStopping();
            response.status = 500;
            break;
        }
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // bind_to_any_port yields -1 on failure.
    if (m_port <= 0)
        throw std::runtime_error("cannot bind a loopback port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing to a server that has not begun listening yet.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    m_thread.join();
}

QString LoopbackHttpServer::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://") + hostPort();
}

QString LoopbackHttpServer::url(const std::string &path) const
{
    return baseUrl() + QString::fromStdString(path);
}

void LoopbackHttpServer::setReplies(const std::string &path, std::vector<ScriptedReply> replies)
{
    std::lock_guard lock(m_mutex);
    // Replacing a script restarts its counter at the first reply.
    m_replies[path] = {std::move(replies), 0};
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int LoopbackHttpServer::requestCount(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    // Compares the path, so requests that differ only in their query count together.
    for (const RecordedRequest &request : m_requests) {
        if (request.path == path)
            ++count;
    }
    return count;
}

QString LoopbackHttpServer::refusingUrl(const std::string &path)
{
    // Bind a port and let it go again: nothing listens there afterwards.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(socket);
    return QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)) + QString::fromStdString(path);
}

ScriptedReply LoopbackHttpServer::nextReply(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_replies.find(path);
    // Unscripted paths and empty scripts answer 404 without touching any counter.
    if (found == m_replies.end() || found->second.first.empty())
        return ScriptedReply::error(404);
    auto &[replies, next] = found->second;
    // The index stops at the last reply. With three replies, requests 1 to 3 get replies 0 to 2,
    // and every later request gets reply 2.
    const ScriptedReply reply = replies[std::min(next, replies.size() - 1)];
    ++next;
    return reply;
}

void LoopbackHttpServer::waitUntilStopping()
{
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups and returns at once if a stop was requested
    // before the wait.
    m_stopping.wait(lock, [this] { return m_stopRequested; });
}
