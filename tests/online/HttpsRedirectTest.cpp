// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// A request made over https is never led to plain http by a redirect, where anyone on the way could
// read and change it. The https server runs on 127.0.0.1 with a certificate made for the test.
#include "online/HttpClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace {

class HttpsRedirectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This makes a self-signed EC certificate for 127.0.0.1. The IP subjectAltName lets the
        // client accept the certificate for that address, and -nodes writes the key unencrypted so
        // the server can load it without a passphrase.
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certificate()});
        // This waits up to 60 s. A failed ASSERT in SetUp skips the test body.
        ASSERT_TRUE(openssl.waitForFinished(60000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

        tls = std::make_unique<httplib::SSLServer>(
            certificate().toLocal8Bit().constData(),
            dir.filePath(QStringLiteral("key.pem")).toLocal8Bit().constData());
        ASSERT_TRUE(tls->is_valid());
        // The redirect handlers build their targets when a request arrives, after port has been
        // set below.
        tls->Get("/to-http", [this](const httplib::Request &, httplib::Response &response) {
            response.set_redirect(plain.url("/page").toStdString(), 302);
        });
        tls->Get("/to-https", [this](const httplib::Request &, httplib::Response &response) {
            response.set_redirect(httpsUrl("/page").toStdString(), 302);
        });
        tls->Get("/page", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("secure page", "text/plain");
        });
        // The server binds a free port on loopback. A non-positive result means binding failed.
        port = tls->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind blocks, so it runs on its own thread. The loop waits until the server
        // is running so the first request cannot arrive too early.
        thread = std::thread([this] { tls->listen_after_bind(); });
        while (!tls->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        plain.setReply("/page", ScriptedReply::ok("plain page"));
        http.setFollowRedirects(true);
        // The client trusts the test certificate and follows redirects in every test.
        http.setCaFile(certificate());
    }

    // stop makes listen_after_bind return so the join can finish. Both calls are guarded because
    // SetUp may have stopped early.
    void TearDown() override
    {
        if (tls)
            tls->stop();
        if (thread.joinable())
            thread.join();
    }

    QString certificate() const { return dir.filePath(QStringLiteral("cert.pem")); }
    QString httpsUrl(const char *path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    }

    // Members are destroyed in reverse order, so dir, with the key and certificate files, goes
    // last.
    QTemporaryDir dir;
    LoopbackHttpServer plain;
    std::unique_ptr<httplib::SSLServer> tls;
    std::thread thread;
    int port = 0;
    HttpClient http;
};

TEST_F(HttpsRedirectTest, RedirectToHttpIsNotFollowed)
{
    const HttpResult result = http.get(httpsUrl("/to-http"));
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.body.isEmpty());
    // A zero count on the plain server shows the downgrade was refused before any plain request
    // was made.
    EXPECT_EQ(plain.requestCount("/page"), 0);
}

TEST_F(HttpsRedirectTest, RedirectToHttpsIsFollowed)
{
    const HttpResult result = http.get(httpsUrl("/to-https"));
    EXPECT_TRUE(result.completed) << result.error.toStdString();
    EXPECT_EQ(result.body, QByteArray("secure page"));
}

// A chain that starts over plain http: once a hop went over https, no later hop may go back to http.
// Every hop is checked, not only the first address.
struct ChainCase
{
    const char *name;
    const char *httpsPath; // where the https hop sends the request on
    bool completed;
    const char *body;
};

// gtest prints a parameter through PrintTo, so failures show the case name instead of raw bytes.
void PrintTo(const ChainCase &row, std::ostream *os)
{
    *os << row.name;
}

class RedirectChainTest : public HttpsRedirectTest, public ::testing::WithParamInterface<ChainCase>
{
};

TEST_P(RedirectChainTest, ThreeHopsFromHttp)
{
    // The chain runs plain /start, then an https hop, then the case's path. /start requested once
    // means the refused hop caused no retry from the beginning.
    plain.setReply("/start", ScriptedReply::redirect(httpsUrl(GetParam().httpsPath).toStdString()));
    const HttpResult result = http.get(plain.url("/start"));
    EXPECT_EQ(result.completed, GetParam().completed) << result.error.toStdString();
    EXPECT_EQ(result.body, QByteArray(GetParam().body));
    EXPECT_EQ(plain.requestCount("/start"), 1);
    EXPECT_EQ(plain.requestCount("/page"), 0);
}

// Test names come from each row's name.
INSTANTIATE_TEST_SUITE_P(Chains, RedirectChainTest,
                         ::testing::Values(ChainCase{"HttpToHttpsToHttpIsRefused", "/to-http", false, ""},
                                           ChainCase{"HttpToHttpsToHttpsIsFollowed", "/to-https", true,
                                                     "secure page"}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
