// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/UsagePing.h"

#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr char ScriptPath[] = "/stat.php";
constexpr char BeaconPath[] = "/stat.htm";
constexpr char CorePath[] = "/core.php";
// The site id 1234567 appears as both id and web_id in the script request.
constexpr char ScriptTarget[] = "/stat.php?id=1234567&web_id=1234567";

// "{HOST}" in a script stands for the loopback server, so the beacon comes back to it.
std::string withHost(std::string text, const LoopbackHttpServer &server)
{
    const std::string host = server.hostPort().toStdString();
    // Each pass searches again from the start of the text, and 6 is the length of "{HOST}".
    for (size_t at = text.find("{HOST}"); at != std::string::npos; at = text.find("{HOST}"))
        text.replace(at, 6, host);
    return text;
}

// Gives the request targets in the order the server received them, so the tests also check the
// order of the ping's steps.
std::vector<std::string> targets(const LoopbackHttpServer &server)
{
    std::vector<std::string> sent;
    for (const RecordedRequest &request : server.requests())
        sent.push_back(request.target);
    return sent;
}

class UsagePingTest : public ::testing::Test
{
protected:
    // Both hosts point at the loopback server, so the script, beacon and core requests all land in
    // one recorded list. The 300 ms read timeout bounds how long a stalled reply is waited for.
    UsagePingTest()
    {
        settings.scriptHost = server.hostPort();
        settings.siteId = QStringLiteral("1234567");
        settings.coreHost = server.hostPort();
        settings.productPage = QStringLiteral("http://product.invalid/quillmaker.html");
        settings.readTimeout = 300ms;
        // Beacon and core always get an empty success reply; each test scripts only the script
        // reply.
        server.setReply(BeaconPath, ScriptedReply::ok(""));
        server.setReply(CorePath, ScriptedReply::ok(""));
    }

    LoopbackHttpServer server;
    UsagePingSettings settings;
};

struct ScriptCase
{
    const char *name;
    std::string script;
    std::vector<std::string> targets;
};

class UsagePingScriptTest : public UsagePingTest, public ::testing::WithParamInterface<ScriptCase>
{
};

TEST_P(UsagePingScriptTest, SendsTheAddressesBuiltFromTheScript)
{
    server.setReply(ScriptPath, ScriptedReply::ok(withHost(GetParam().script, server)));
    SendUsagePing(settings);
    EXPECT_EQ(targets(server), GetParam().targets);
}

// Reading the cases: c fills id, web_id and the first part of cnzz_eid, and o fills the second
// part. The Math.floor number becomes rnd, or 2147483648 when there is none. M is the beacon host,
// and P is used when M is missing or empty. Without c only the script request goes out. Without M
// or P the core request still goes. Keys match in any letter case, and only the first occurrence
// of each key counts.
INSTANTIATE_TEST_SUITE_P(
    UsagePing, UsagePingScriptTest,
    ::testing::Values(
        ScriptCase{
            "AllValues",
            "var a=1;\nthis.M=\"{HOST}\";this.P=\"unused.invalid\";\nthis.c=\"42\";this.o=\"1700000000\";\n"
            "var r=Math.floor(99*Math.random());",
            {ScriptTarget,
             "/stat.htm?id=42&r=&lg=zh-cn&ntime=none&cnzz_eid=42-1700000000-&showp=1920x1080&t=&h=1&rnd=99",
             "/core.php?web_id=42&t=z"}},
        ScriptCase{"NoCValue", "this.M=\"{HOST}\";this.o=\"1\";Math.floor(5*", {ScriptTarget}},
        ScriptCase{"PInPlaceOfM",
                   "this.P=\"{HOST}\";this.c=\"7\";this.o=\"8\";Math.floor(9*",
                   {ScriptTarget,
                    "/stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7-8-&showp=1920x1080&t=&h=1&rnd=9",
                    "/core.php?web_id=7&t=z"}},
        ScriptCase{"EmptyMTakesP",
                   "this.M=\"\";this.P=\"{HOST}\";this.c=\"7\";this.o=\"8\";Math.floor(9*",
                   {ScriptTarget,
                    "/stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7-8-&showp=1920x1080&t=&h=1&rnd=9",
                    "/core.php?web_id=7&t=z"}},
        ScriptCase{"NeitherMNorPStillSendsTheCoreRequest",
                   "this.c=\"7\";this.o=\"8\";",
                   {ScriptTarget, "/core.php?web_id=7&t=z"}},
        ScriptCase{"NoOValue",
                   "this.M=\"{HOST}\";this.c=\"7\";Math.floor(9*",
                   {ScriptTarget,
                    "/stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7--&showp=1920x1080&t=&h=1&rnd=9",
                    "/core.php?web_id=7&t=z"}},
        ScriptCase{
            "NoFloorValue",
            "this.M=\"{HOST}\";this.c=\"7\";this.o=\"8\";Math.floor(x*3)",
            {ScriptTarget,
             "/stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7-8-&showp=1920x1080&t=&h=1&rnd=2147483648",
             "/core.php?web_id=7&t=z"}},
        ScriptCase{"CapitalLetters",
                   "THIS.M=\"{HOST}\";THIS.C=\"7\";This.O=\"8\";MATH.FLOOR(9*",
                   {ScriptTarget,
                    "/stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7-8-&showp=1920x1080&t=&h=1&rnd=9",
                    "/core.php?web_id=7&t=z"}},
        ScriptCase{"FirstMatchCounts",
                   "this.M=\"{HOST}\";this.c=\"7\";this.c=\"70\";this.o=\"8\";this.o=\"80\";Math.floor(9*"
                   "Math.floor(90*",
                   {ScriptTarget,
                    "/stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7-8-&showp=1920x1080&t=&h=1&rnd=9",
                    "/core.php?web_id=7&t=z"}},
        ScriptCase{"EmptyScript", "", {ScriptTarget}}),
    CaseName());

struct ValuesCase
{
    const char *name;
    QString script;
    UsagePingValues values;
};

class UsagePingValuesTest : public ::testing::TestWithParam<ValuesCase>
{
};

TEST_P(UsagePingValuesTest, TakesTheFirstGroupOfEachPattern)
{
    const UsagePingValues found = extractUsagePingValues(GetParam().script);
    const UsagePingValues &expected = GetParam().values;
    EXPECT_EQ(found.M, expected.M);
    EXPECT_EQ(found.P, expected.P);
    EXPECT_EQ(found.c, expected.c);
    EXPECT_EQ(found.o, expected.o);
    EXPECT_EQ(found.floor, expected.floor);
}

// The value of M runs to the first quote that is followed by a semicolon, so an inner quote stays
// in it. It may span line breaks. c must be digits only, and the floor number needs the "*" right
// after it.
INSTANTIATE_TEST_SUITE_P(
    UsagePing, UsagePingValuesTest,
    ::testing::Values(ValuesCase{"ShortestTextBeforeQuoteAndSemicolon",
                                 QStringLiteral("this.M=\"a\"b\";c\";this.P=\"p\";"),
                                 {QStringLiteral("a\"b"), QStringLiteral("p"), {}, {}, {}}},
                      ValuesCase{"ValueAcrossLineBreaks",
                                 QStringLiteral("this.M=\"line1\nline2\";"),
                                 {QStringLiteral("line1\nline2"), {}, {}, {}, {}}},
                      ValuesCase{"DigitsOnlyForC",
                                 QStringLiteral("this.c=\"12a\";this.o=\"34\";"),
                                 {{}, {}, {}, QStringLiteral("34"), {}}},
                      ValuesCase{"FloorNeedsTheAsterisk",
                                 QStringLiteral("Math.floor(12)*3; Math.floor(56*"),
                                 {{}, {}, {}, {}, QStringLiteral("56")}}),
    CaseName());

TEST(UsagePingAddressTest, BeaconAddressWithoutAnyHostHasNone)
{
    UsagePingValues values;
    values.c = QStringLiteral("7");
    EXPECT_EQ(usagePingBeaconAddress(values),
              QStringLiteral(
                  "http:///"
                  "stat.htm?id=7&r=&lg=zh-cn&ntime=none&cnzz_eid=7--&showp=1920x1080&t=&h=1&rnd=2147483648"));
}

TEST_F(UsagePingTest, EveryRequestCarriesTheRefererAndNoUserAgent)
{
    server.setReply(ScriptPath, ScriptedReply::ok(withHost("this.M=\"{HOST}\";this.c=\"7\";", server)));
    SendUsagePing(settings);
    const std::vector<RecordedRequest> requests = server.requests();
    // Three requests: the script, the beacon and the core request. The same Referer goes on each
    // one.
    ASSERT_EQ(requests.size(), 3u);
    for (const RecordedRequest &request : requests) {
        EXPECT_EQ(request.header("Referer"), "http://product.invalid/quillmaker.html") << request.target;
        EXPECT_FALSE(request.hasHeader("User-Agent")) << request.target;
    }
}

TEST_F(UsagePingTest, UserAgentIsSentWhenKnown)
{
    settings.userAgent = QStringLiteral("Browser/5.0");
    // A script without a c value leads only to the script request, which is the one the User-Agent
    // is checked on.
    server.setReply(ScriptPath, ScriptedReply::ok("no values"));
    SendUsagePing(settings);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().header("User-Agent"), "Browser/5.0");
}

// When the script host refuses the connection, the loopback server gets nothing at all: no beacon
// and no core request.
TEST_F(UsagePingTest, ScriptHostRefusingEndsThePing)
{
    settings.scriptHost = LoopbackHttpServer::refusingUrl("").mid(7);
    SendUsagePing(settings);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UsagePingTest, ScriptOnTheThirdAttemptIsUsed)
{
    // After two error replies the third one succeeds, so the script is fetched three times and the
    // beacon and core requests go out once each.
    server.setReplies(ScriptPath, {ScriptedReply::error(500), ScriptedReply::error(502),
                                   ScriptedReply::ok(withHost("this.M=\"{HOST}\";this.c=\"7\";", server))});
    SendUsagePing(settings);
    EXPECT_EQ(server.requestCount(ScriptPath), 3);
    EXPECT_EQ(server.requestCount(BeaconPath), 1);
    EXPECT_EQ(server.requestCount(CorePath), 1);
}

struct BrokenScriptCase
{
    const char *name;
    bool stall;
};

class UsagePingBrokenScriptTest : public UsagePingTest, public ::testing::WithParamInterface<BrokenScriptCase>
{
};

// The last attempt broke off while the body arrived: the part that arrived is used.
TEST_P(UsagePingBrokenScriptTest, UsesThePartThatArrived)
{
    const std::string part = withHost("this.M=\"{HOST}\";this.c=\"7\";", server);
    // The announced length is always 100 bytes more than what is sent, so every reply is cut
    // short.
    const size_t announced = part.size() + 100;
    server.setReply(ScriptPath, GetParam().stall ? ScriptedReply::stall(part, announced)
                                                 : ScriptedReply::breakOff(part, announced));
    SendUsagePing(settings);
    // All three attempts come back incomplete and are counted. The part from the last attempt
    // still holds M and c, so the beacon and core requests follow.
    EXPECT_EQ(server.requestCount(ScriptPath), 3);
    EXPECT_EQ(server.requestCount(BeaconPath), 1);
    EXPECT_EQ(server.requestCount(CorePath), 1);
}

INSTANTIATE_TEST_SUITE_P(UsagePing, UsagePingBrokenScriptTest,
                         ::testing::Values(BrokenScriptCase{"ConnectionClosed", false},
                                           BrokenScriptCase{"Stalled", true}),
                         CaseName());

struct UnsetCase
{
    const char *name;
    // A pointer to the setting that the case clears.
    QString UsagePingSettings::*setting;
};

class UsagePingUnsetTest : public UsagePingTest, public ::testing::WithParamInterface<UnsetCase>
{
};

TEST_P(UsagePingUnsetTest, SendsNothing)
{
    server.setReply(ScriptPath, ScriptedReply::ok(withHost("this.M=\"{HOST}\";this.c=\"7\";", server)));
    // The setting is cleared after the script reply is set, so the empty result comes from the
    // cleared setting alone.
    settings.*(GetParam().setting) = QString();
    SendUsagePing(settings);
    // Not even the script is fetched when any one of these settings is empty.
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(UsagePing, UsagePingUnsetTest,
                         ::testing::Values(UnsetCase{"ScriptHost", &UsagePingSettings::scriptHost},
                                           UnsetCase{"SiteId", &UsagePingSettings::siteId},
                                           UnsetCase{"CoreHost", &UsagePingSettings::coreHost}),
                         CaseName());

} // namespace
