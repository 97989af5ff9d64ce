// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/HttpClient.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <exception>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Matches the redirect limit the program has always had.
constexpr long MaxRedirects = 15;
// How often a running transfer comes back to check its stall bound and call the idle handler.
constexpr int PollIntervalMs = 50;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistFree
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

struct HttpClient::Transfer
{
    HttpClient *client = nullptr;
    CURL *easy = nullptr;
    // What the request options point to, kept for as long as the transfer runs.
    QByteArray address;
    QByteArray userAgent;
    QByteArray referer;
    QByteArray caFile;
    std::unique_ptr<curl_slist, SlistFree> headers;
    char errorText[CURL_ERROR_SIZE] = {};

    QByteArray body;
    qint64 bodyCount = 0;
    bool bodyBegun = false;
    bool connected = false;
    bool tooLarge = false;
    bool stalled = false;
    // Some hop of the request went over https; a later hop over plain http was refused.
    bool secureHop = false;
    bool downgraded = false;
    // What a handler (or the memory) threw; the transfer was aborted.
    std::exception_ptr failure;
    Clock::time_point lastActivity = Clock::now();

    bool exceeds(qint64 size) const { return client->m_maxBodySize > 0 && size > client->m_maxBodySize; }

    // Returning anything but `length` makes libcurl abort the transfer.
    static size_t onBody(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<Transfer *>(user);
        const size_t length = size * count;
        try {
            self->lastActivity = Clock::now();
            if (!self->bodyBegun) {
                self->bodyBegun = true;
                curl_off_t announced = -1;
                curl_easy_getinfo(self->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
                if (self->exceeds(announced)) {
                    self->tooLarge = true;
                    return 0;
                }
                if (self->client->m_workBegin)
                    self->client->m_workBegin(announced > 0 ? announced : 0);
            }
            if (self->exceeds(self->bodyCount + static_cast<qint64>(length))) {
                self->tooLarge = true;
                return 0;
            }
            self->body.append(data, static_cast<qsizetype>(length));
            self->bodyCount += static_cast<qint64>(length);
            if (self->client->m_work)
                self->client->m_work(self->bodyCount);
        } catch (...) {
            self->failure = std::current_exception();
            return 0;
        }
        return length;
    }

    static size_t onHeader(char *, size_t size, size_t count, void *user)
    {
        static_cast<Transfer *>(user)->lastActivity = Clock::now();
        return size * count;
    }

    void addHeader(const QByteArray &line)
    {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    }

    // Runs once a connection stands, before each request goes out (each hop of a redirect chain): the
    // stall bound starts here. Once a hop went over https, no later one may go over plain http, where
    // anyone on the way reads and changes it; libcurl's own protocol rule for redirects looks only at
    // the first address.
    static int onConnected(void *user, char *, char *, int, int)
    {
        auto *self = static_cast<Transfer *>(user);
        self->connected = true;
        self->lastActivity = Clock::now();
        const char *hop = nullptr;
        curl_easy_getinfo(self->easy, CURLINFO_EFFECTIVE_URL, &hop);
        const QString scheme = QUrl(QString::fromUtf8(hop ? hop : "")).scheme();
        if (scheme == QLatin1String("https")) {
            self->secureHop = true;
        } else if (self->secureHop) {
            self->downgraded = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }
};

HttpClient::HttpClient()
{
    initCurlOnce();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
}

HttpClient::~HttpClient()
{
    curl_multi_cleanup(static_cast<CURLM *>(m_multi));
    curl_easy_cleanup(static_cast<CURL *>(m_easy));
}

void HttpClient::setWorkHandlers(WorkBegin begin, Work work)
{
    m_workBegin = std::move(begin);
    m_work = std::move(work);
}

HttpResult HttpClient::get(const QString &url)
{
    auto *easy = static_cast<CURL *>(m_easy);
    if (url.isEmpty() || !easy || !m_multi) {
        HttpResult result;
        result.error = QStringLiteral("no address");
        return result;
    }
    Transfer transfer;
    transfer.client = this;
    transfer.easy = easy;
    configure(transfer, url);
    return resultOf(transfer, perform(transfer));
}

void HttpClient::configure(Transfer &transfer, const QString &url) const
{
    if (!m_accept.isEmpty())
        transfer.addHeader("Accept: " + m_accept.toUtf8());
    if (m_userAgent.isEmpty())
        transfer.addHeader("User-Agent:"); // a header with no value tells curl to send none
    transfer.address = url.toUtf8();
    transfer.userAgent = m_userAgent.toUtf8();
    transfer.referer = m_referer.toUtf8();
    transfer.caFile = QFile::encodeName(m_caFile);

    CURL *easy = transfer.easy;
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, transfer.address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request begun over https must not be led to plain http; later hops are checked as they go out.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     QUrl(url).scheme() == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // no proxy, whatever the environment says
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
    if (!m_userAgent.isEmpty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, transfer.userAgent.constData());
    if (!m_referer.isEmpty())
        curl_easy_setopt(easy, CURLOPT_REFERER, transfer.referer.constData());
    if (!m_caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, transfer.caFile.constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
}

int HttpClient::perform(Transfer &transfer)
{
    auto *multi = static_cast<CURLM *>(m_multi);
    curl_multi_add_handle(multi, transfer.easy);
    int running = 1;
    while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
        if (m_idle) {
            try {
                m_idle();
            } catch (...) {
                transfer.failure = std::current_exception();
                break;
            }
        }
        if (m_readTimeout.count() > 0 && transfer.connected &&
            Clock::now() - transfer.lastActivity > m_readTimeout) {
            transfer.stalled = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, PollIntervalMs, nullptr);
    }
    CURLcode code = transfer.stalled ? CURLE_OPERATION_TIMEDOUT : CURLE_ABORTED_BY_CALLBACK;
    int pending = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &pending)) {
        if (message->msg == CURLMSG_DONE && !transfer.stalled)
            code = message->data.result;
    }
    if (transfer.failure || transfer.tooLarge)
        code = CURLE_WRITE_ERROR;
    return code;
}

HttpResult HttpClient::resultOf(Transfer &transfer, int curlCode)
{
    const auto code = static_cast<CURLcode>(curlCode);
    HttpResult result;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
    // Removing an unfinished transfer aborts it and drops its connection.
    curl_multi_remove_handle(static_cast<CURLM *>(m_multi), transfer.easy);
    curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(transfer.easy, CURLOPT_ERRORBUFFER, nullptr);

    if (code == CURLE_OK && result.status < 400) {
        result.completed = true;
        result.body = std::move(transfer.body);
        return result;
    }
    if (result.status > 0 && result.status < 400)
        result.partialBody = std::move(transfer.body);
    if (transfer.stalled)
        result.error = QStringLiteral("no data for %1 ms").arg(m_readTimeout.count());
    else if (transfer.tooLarge)
        result.error = QStringLiteral("the body exceeds %1 bytes").arg(m_maxBodySize);
    else if (transfer.failure)
        result.error = QStringLiteral("a handler failed during the transfer");
    else if (transfer.downgraded)
        result.error = QStringLiteral("redirected from https to http");
    else
        result.error =
            QString::fromUtf8(transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code));
    return result;
}

HttpResult HttpClient::get(const QString &url, int attempts)
{
    HttpResult result;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        result = get(url);
        if (result.completed)
            break;
    }
    return result;
}
