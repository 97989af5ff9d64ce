// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

// What the server does with one request.
struct ScriptedReply
{
    enum class Kind {
        Body,     // status 200 (or `status`) with `body`
        Status,   // an error status with a short body
        Redirect, // 302 to `location`
        Stall,    // announces `announcedLength`, sends `body`, then sends nothing more
        Break,    // announces `announcedLength`, sends `body`, then closes the connection
        Silent,   // reads the request and never answers
        Endless,  // a chunked body that repeats `body` until the client goes away
    };
    Kind kind = Kind::Body;
    int status = 200;
    std::string body;
    std::string location;
    size_t announcedLength = 0;

    static ScriptedReply ok(std::string body);
    static ScriptedReply error(int status);
    static ScriptedReply redirect(std::string location);
    static ScriptedReply stall(std::string sentPart, size_t announcedLength);
    static ScriptedReply breakOff(std::string sentPart, size_t announcedLength);
    static ScriptedReply silent();
    static ScriptedReply endless(std::string piece);
};

struct RecordedRequest
{
    std::string method;
    std::string path;
    // The request target as sent: path and query.
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;

    bool hasHeader(const std::string &name) const;
    // The first value of the header; empty when absent.
    std::string header(const std::string &name) const;
};

// An HTTP server on 127.0.0.1 with a port of the system's choosing, answering each path from a
// script of replies and recording every request it receives.
class LoopbackHttpServer
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:port"
    QString hostPort() const;
    // "http://127.0.0.1:port"
    QString baseUrl() const;
    // baseUrl() + path
    QString url(const std::string &path) const;

    // The replies to the requests for `path`, one per request in order; the last one repeats.
    // A path without replies answers 404.
    void setReplies(const std::string &path, std::vector<ScriptedReply> replies);
    void setReply(const std::string &path, ScriptedReply reply) { setReplies(path, {std::move(reply)}); }

    std::vector<RecordedRequest> requests() const;
    int requestCount(const std::string &path) const;

    // An address on 127.0.0.1 where nothing listens, so a connection is refused at once.
    static QString refusingUrl(const std::string &path);

private:
    ScriptedReply nextReply(const std::string &path);
    void waitUntilStopping();

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopRequested = false;
    std::map<std::string, std::pair<std::vector<ScriptedReply>, size_t>> m_replies;
    std::vector<RecordedRequest> m_requests;
};
