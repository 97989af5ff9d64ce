// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/HttpClient.h"

#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The one path every fixture test scripts; the server counts requests per path, so its count shows
// how many attempts reached the server.
constexpr char Path[] = "/file.bin";

// Each test gets a fresh loopback server and client, so redirect, bound and handler settings made
// in one test never carry into the next.
class HttpClientTest : public ::testing::Test
{
protected:
    LoopbackHttpServer server;
    HttpClient http;
};

TEST_F(HttpClientTest, CompletedAttemptGivesTheWholeBody)
{
    server.setReply(Path, ScriptedReply::ok("hello"));
    const HttpResult result = http.get(server.url(Path));
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, QByteArray("hello"));
    EXPECT_TRUE(result.error.isEmpty());
}

// Replies set with setReplies are served in order. With five attempts allowed, two failures and
// then a success must take exactly three requests, so the client stops at the first completed
// attempt.
TEST_F(HttpClientTest, AttemptsStopAtTheFirstCompletedOne)
{
    server.setReplies(Path,
                      {ScriptedReply::error(500), ScriptedReply::error(503), ScriptedReply::ok("third")});
    // The second argument is the number of attempts allowed.
    const HttpResult result = http.get(server.url(Path), 5);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.body, QByteArray("third"));
    EXPECT_EQ(server.requestCount(Path), 3);
}

TEST_F(HttpClientTest, AttemptsAreBoundedAndTheLastFailureIsReturned)
{
    // A single setReply answers every request the same way, so all three attempts fail.
    server.setReply(Path, ScriptedReply::error(500));
    const HttpResult result = http.get(server.url(Path), 3);
    EXPECT_FALSE(result.completed);
    // The status of the last failed attempt is kept, but a failed attempt carries no body.
    EXPECT_EQ(result.status, 500);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(server.requestCount(Path), 3);
}

// The same client is used both ways. The /moved.bin count staying at 1 after the second request
// shows the unfollowed redirect never reached the target.
TEST_F(HttpClientTest, RedirectIsFollowedOnlyWhenAsked)
{
    server.setReply(Path, ScriptedReply::redirect("/moved.bin"));
    server.setReply("/moved.bin", ScriptedReply::ok("moved"));

    http.setFollowRedirects(true);
    const HttpResult followed = http.get(server.url(Path));
    EXPECT_TRUE(followed.completed);
    EXPECT_EQ(followed.body, QByteArray("moved"));
    EXPECT_EQ(server.requestCount("/moved.bin"), 1);

    http.setFollowRedirects(false);
    const HttpResult notFollowed = http.get(server.url(Path));
    // Without following, the redirect itself is the result: status 302, and not the target's body.
    EXPECT_EQ(notFollowed.status, 302);
    EXPECT_NE(notFollowed.body, QByteArray("moved"));
    EXPECT_EQ(server.requestCount("/moved.bin"), 1);
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsNotFollowed)
{
    // A redirect from http to file: must end the attempt without reading anything from the local
    // file.
    server.setReply(Path, ScriptedReply::redirect("file:///etc/hostname"));
    http.setFollowRedirects(true);
    const HttpResult result = http.get(server.url(Path));
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.body.isEmpty());
}

// One bound case: name labels the case, reply is what the server sends, and completed is the
// expected outcome with a 1000-byte bound.
struct BodyBoundCase
{
    const char *name;
    ScriptedReply reply;
    bool completed;
};

class BodyBoundTest : public HttpClientTest, public ::testing::WithParamInterface<BodyBoundCase>
{
};

// An endless or oversized body ends the attempt at the bound instead of growing the memory without
// limit; a body that fits is not touched.
TEST_P(BodyBoundTest, StopsAtTheBound)
{
    server.setReply(Path, GetParam().reply);
    // The read timeout is long enough that a failing case ends at the bound and not by waiting.
    // The error text check below tells the two apart.
    http.setMaxBodySize(1000);
    http.setReadTimeout(5s);
    const HttpResult result = http.get(server.url(Path));
    EXPECT_EQ(result.completed, GetParam().completed) << result.error.toStdString();
    // Whichever field holds the data, no more than the bound is ever kept.
    EXPECT_LE(result.body.size() + result.partialBody.size(), 1000);
    if (!GetParam().completed) {
        EXPECT_TRUE(result.error.contains(QStringLiteral("1000 bytes"))) << result.error.toStdString();
    }
}

// 1000 bytes completes and 1001 fails, so the bound itself is allowed. Endless repeats a 300-byte
// piece, so the fourth piece brings it to 1200, over 1000. AnnouncedOverTheBound, as its name
// says, announces more than the bound.
INSTANTIATE_TEST_SUITE_P(
    HttpClient, BodyBoundTest,
    ::testing::Values(BodyBoundCase{"ExactlyAtTheBound", ScriptedReply::ok(std::string(1000, 'x')), true},
                      BodyBoundCase{"OneByteOver", ScriptedReply::ok(std::string(1001, 'x')), false},
                      BodyBoundCase{"Endless", ScriptedReply::endless(std::string(300, 'x')), false},
                      BodyBoundCase{"AnnouncedOverTheBound", ScriptedReply::stall("x", 5000), false}),
    CaseName());

TEST_F(HttpClientTest, ThrowingWorkHandlerAbortsTheTransferAndFailsTheAttempt)
{
    server.setReply(Path, ScriptedReply::endless(std::string(300, 'x')));
    int pieces = 0;
    // The count handler throws on its second call. pieces staying at 2 shows no further piece was
    // reported after the throw.
    http.setWorkHandlers({}, [&pieces](qint64) {
        if (++pieces == 2)
            throw std::runtime_error("handler failed");
    });
    const HttpResult result = http.get(server.url(Path));
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(pieces, 2);
    EXPECT_FALSE(result.error.isEmpty());
    // The client is whole afterwards.
    server.setReply(Path, ScriptedReply::ok("next"));
    http.setWorkHandlers({}, {});
    EXPECT_EQ(http.get(server.url(Path)).body, QByteArray("next"));
}

TEST_F(HttpClientTest, ThrowingIdleHandlerAbortsTheTransferAndFailsTheAttempt)
{
    server.setReply(Path, ScriptedReply::silent());
    http.setIdleHandler([] { throw std::runtime_error("idle failed"); });
    const HttpResult result = http.get(server.url(Path));
    EXPECT_FALSE(result.completed);
    // A fresh path is used for the follow-up request, so the silent reply on Path plays no part.
    server.setReply("/next", ScriptedReply::ok("next"));
    http.setIdleHandler({});
    EXPECT_EQ(http.get(server.url("/next")).body, QByteArray("next"));
}

TEST_F(HttpClientTest, OnlyHttpAddressesAreFetched)
{
    const HttpResult result = http.get(QStringLiteral("file:///etc/hostname"));
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.body.isEmpty());
}

// An empty address fails at once, even with three attempts allowed, and sends nothing to the
// server.
TEST_F(HttpClientTest, EmptyAddressSendsNothing)
{
    const HttpResult result = http.get(QString(), 3);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, RefusedConnectionFails)
{
    // When no HTTP answer arrives at all, status stays 0 and the error text explains the failure.
    const HttpResult result = http.get(LoopbackHttpServer::refusingUrl(Path));
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(HttpClientTest, EmptyUserAgentSendsNoUserAgentHeader)
{
    server.setReply(Path, ScriptedReply::ok("x"));
    // An empty user agent drops the header entirely. Referer is not sent when it was never set.
    http.setUserAgent(QString());
    http.get(server.url(Path));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(server.requests().front().hasHeader("User-Agent"));
    EXPECT_FALSE(server.requests().front().hasHeader("Referer"));
}

// Header values are sent exactly as given, including the "*.*" Accept value.
TEST_F(HttpClientTest, HeadersAreSentAsSet)
{
    server.setReply(Path, ScriptedReply::ok("x"));
    http.setUserAgent(QStringLiteral("Agent/1.0 (test)"));
    http.setReferer(QStringLiteral("http://product.example/page"));
    http.setAccept(QStringLiteral("*.*"));
    http.get(server.url(Path));
    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedRequest request = server.requests().front();
    EXPECT_EQ(request.header("User-Agent"), "Agent/1.0 (test)");
    EXPECT_EQ(request.header("Referer"), "http://product.example/page");
    EXPECT_EQ(request.header("Accept"), "*.*");
}

// A 200000-byte body: the maximum handler runs once with the announced length. The counts never
// decrease and end at the full size.
TEST_F(HttpClientTest, WorkEventsCountTheBodyUpToItsAnnouncedLength)
{
    const std::string body(200000, 'b');
    server.setReply(Path, ScriptedReply::ok(body));
    std::vector<qint64> maxima;
    std::vector<qint64> counts;
    http.setWorkHandlers([&](qint64 maximum) { maxima.push_back(maximum); },
                         [&](qint64 count) { counts.push_back(count); });
    const HttpResult result = http.get(server.url(Path));
    ASSERT_TRUE(result.completed);
    EXPECT_EQ(maxima, std::vector<qint64>{200000});
    ASSERT_FALSE(counts.empty());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(counts.back(), 200000);
}

// With the server silent for the whole 300 ms timeout, the idle handler must run repeatedly, not
// just once.
TEST_F(HttpClientTest, IdleHandlerRunsWhileTheServerIsSilent)
{
    server.setReply(Path, ScriptedReply::silent());
    http.setReadTimeout(300ms);
    int idleCalls = 0;
    http.setIdleHandler([&] { ++idleCalls; });
    EXPECT_FALSE(http.get(server.url(Path)).completed);
    EXPECT_GT(idleCalls, 1);
}

struct FailedAttemptCase
{
    const char *name;
    ScriptedReply reply;
    QByteArray partialBody;
};

// This test builds its own server and client inside the test body instead of using the fixture.
class FailedAttemptTest : public ::testing::TestWithParam<FailedAttemptCase>
{
};

// A failed attempt never gives a body; only a 2xx transfer that broke off keeps what arrived apart.
TEST_P(FailedAttemptTest, GivesNoBody)
{
    LoopbackHttpServer server;
    server.setReply(Path, GetParam().reply);
    HttpClient http;
    // A 300 ms read timeout keeps the stall and silent cases short.
    http.setReadTimeout(300ms);
    const HttpResult result = http.get(server.url(Path));
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(result.partialBody, GetParam().partialBody);
    EXPECT_FALSE(result.error.isEmpty());
}

// BreakOff and stall both deliver "first half" and then fail, so that text lands in partialBody.
// Error statuses and silence leave partialBody empty.
INSTANTIATE_TEST_SUITE_P(
    HttpClient, FailedAttemptTest,
    ::testing::Values(FailedAttemptCase{"ServerError", ScriptedReply::error(500), {}},
                      FailedAttemptCase{"NotFound", ScriptedReply::error(404), {}},
                      FailedAttemptCase{"BodyBreaksOff", ScriptedReply::breakOff("first half", 20),
                                        "first half"},
                      FailedAttemptCase{"BodyStalls", ScriptedReply::stall("first half", 20), "first half"},
                      FailedAttemptCase{"NoAnswerAtAll", ScriptedReply::silent(), {}}),
    CaseName());

} // namespace
