// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// The outcome of one GET.
struct HttpResult
{
    // The whole body arrived with a status below 400.
    bool completed = false;
    // The response status, 0 when no response arrived.
    long status = 0;
    // The body of a completed attempt; empty otherwise, so that a failed attempt's bytes are never
    // taken for the resource.
    QByteArray body;
    // The part of a body that broke off (or stalled) after a status below 400 had arrived. Only the
    // usage ping looks at it.
    QByteArray partialBody;
    // Why the attempt failed; empty when it completed.
    QString error;
};

// A small HTTP client over libcurl: GET into memory, one client per thread. Only http and https
// addresses are fetched, also when following redirects, and once a request went over https (its own
// address or any hop of a redirect chain) no later hop goes over plain http. Nothing a handler throws crosses
// libcurl: it aborts the transfer and fails the attempt.
class HttpClient
{
public:
    // Called when the body of a response begins, with its announced length (0 when none).
    using WorkBegin = std::function<void(qint64 maximum)>;
    // Called after each piece of a body, with the bytes read since the matching work-begin.
    using Work = std::function<void(qint64 count)>;
    // Called about every 50 ms while a transfer runs, so a window can process its events.
    using Idle = std::function<void()>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    // 0 leaves the system's own bound.
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    // The longest time without a single received byte once connected; 0 means no bound.
    void setReadTimeout(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }
    // An empty text sends no User-Agent header at all.
    void setUserAgent(const QString &userAgent) { m_userAgent = userAgent; }
    // An empty text sends no Referer header.
    void setReferer(const QString &referer) { m_referer = referer; }
    // An empty text keeps the client's default Accept header.
    void setAccept(const QString &accept) { m_accept = accept; }
    // A body longer than this fails the attempt as soon as it passes the bound (announced or received),
    // so that an endless response cannot grow our memory; 0 means no bound.
    void setMaxBodySize(qint64 bytes) { m_maxBodySize = bytes; }
    // Certificates that https servers are checked against instead of the system's (PEM file); for
    // servers with a certificate of their own, such as a test's.
    void setCaFile(const QString &path) { m_caFile = path; }
    void setWorkHandlers(WorkBegin begin, Work work);
    void setIdleHandler(Idle idle) { m_idle = std::move(idle); }

    // One attempt. An empty address fails at once without sending anything.
    HttpResult get(const QString &url);
    // Up to `attempts` attempts, one right after the other; gives the first completed one, or the
    // last failed one.
    HttpResult get(const QString &url, int attempts);

private:
    struct Transfer;

    // The steps of one attempt: the request's options, the transfer run to its end (or its abort), and
    // what it gave. Codes are libcurl's CURLcode.
    void configure(Transfer &transfer, const QString &url) const;
    int perform(Transfer &transfer);
    HttpResult resultOf(Transfer &transfer, int curlCode);

    bool m_followRedirects = false;
    std::chrono::milliseconds m_connectTimeout{0};
    std::chrono::milliseconds m_readTimeout{0};
    QString m_userAgent;
    QString m_referer;
    QString m_accept;
    qint64 m_maxBodySize = 0;
    QString m_caFile;
    WorkBegin m_workBegin;
    Work m_work;
    Idle m_idle;
    void *m_easy = nullptr;
    void *m_multi = nullptr;
};
