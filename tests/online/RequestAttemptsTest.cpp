// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/CheckForUpdate.h"
#include "online/UsagePing.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "updater/UpdateRun.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace std::chrono_literals;

namespace {

// The paths the usage ping, the update check and the updater request on the loopback server.
constexpr char ScriptPath[] = "/stat.php";
constexpr char BeaconPath[] = "/stat.htm";
constexpr char CorePath[] = "/core.php";
constexpr char VersionPath[] = "/quillmaker/LastVer.ini";
constexpr char ListPath[] = "/quillmaker/UpdateList.ini";

// Every request of the usage ping answers, the beacon address pointing back at the server.
void servePing(LoopbackHttpServer &server)
{
    // The script's reply carries this server's host and port, so the ping's next request comes
    // back to the same server.
    server.setReply(ScriptPath,
                    ScriptedReply::ok("this.M=\"" + server.hostPort().toStdString() + "\";this.c=\"7\";"));
    server.setReply(BeaconPath, ScriptedReply::ok(""));
    server.setReply(CorePath, ScriptedReply::ok(""));
}

void sendPing(const LoopbackHttpServer &server)
{
    // Both ping hosts point at the loopback server, and a 300 ms read timeout keeps failing
    // attempts short.
    UsagePingSettings settings;
    settings.scriptHost = server.hostPort();
    settings.siteId = QStringLiteral("1234567");
    settings.coreHost = server.hostPort();
    settings.readTimeout = 300ms;
    SendUsagePing(settings);
}

void checkForUpdate(const LoopbackHttpServer &server)
{
    UpdateCheckContext context;
    context.server = server.baseUrl();
    context.appVersion = QStringLiteral("1.1.0.0");
    context.readTimeout = 300ms;
    // The question is answered no and exiting does nothing, so a run cannot end the test process.
    context.askYesNo = [](const QString &, const QString &) { return false; };
    context.exitProcess = [](int) {};
    context.mayWriteProgramFolder = [](const QString &) { return true; };
    CheckForUpdate(context);
}

// The host ignores every progress update and message the updater reports.
class SilentHost : public UpdateRunHost
{
public:
    void setFileProgressMaximum(qint64) override {}
    void setFileProgress(qint64) override {}
    void setTotalProgressMaximum(int) override {}
    void advanceTotalProgress() override {}
    void processEvents() override {}
    void showMessage(const QString &) override {}
};

void runUpdater(const LoopbackHttpServer &server)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UpdaterEnvironment environment;
    environment.server = server.baseUrl();
    environment.listReadTimeout = 300ms;
    // The pause hook returns at once, so any pause the updater asks for costs no time.
    environment.pause = [](std::chrono::milliseconds) {};
    SilentHost host;
    const QString updaterDir = folder.path() + QLatin1Char('/');
    runUpdate(environment, updaterDir, updaterDir + QStringLiteral("Update"), host);
}

// One service case: serve scripts the replies, which is optional; run drives the service; and
// requests is the exact count expected for each path.
struct AttemptsCase
{
    const char *name;
    std::function<void(LoopbackHttpServer &)> serve;
    std::function<void(const LoopbackHttpServer &)> run;
    const char *failingPath;             // answers 500 every time
    std::map<std::string, int> requests; // every request made, by path
};

class RequestAttemptsTest : public ::testing::TestWithParam<AttemptsCase>
{
};

// A request that fails every time is tried a fixed number of times, and what follows it goes on or
// ends as each service says.
TEST_P(RequestAttemptsTest, FailingRequestIsTriedItsNumberOfTimes)
{
    LoopbackHttpServer server;
    if (GetParam().serve)
        GetParam().serve(server);
    // This is set after serve, so the 500 reply replaces any ok reply serve gave the same path.
    server.setReply(GetParam().failingPath, ScriptedReply::error(500));

    GetParam().run(server);

    std::map<std::string, int> made;
    for (const RecordedRequest &request : server.requests())
        ++made[request.path];
    // Comparing the whole map also catches any request to a path the case did not expect.
    EXPECT_EQ(made, GetParam().requests);
}

// Tracing the cases: a failing script is tried 3 times and nothing follows. A failing beacon is
// tried 3 times and the core request is still sent once. The core and version requests are each
// tried 3 times. The updater list is tried 5 times.
INSTANTIATE_TEST_SUITE_P(
    Services, RequestAttemptsTest,
    ::testing::Values(
        AttemptsCase{"PingScriptEndsThePing", servePing, sendPing, ScriptPath, {{ScriptPath, 3}}},
        AttemptsCase{"PingBeaconLeavesTheCoreRequest",
                     servePing,
                     sendPing,
                     BeaconPath,
                     {{ScriptPath, 1}, {BeaconPath, 3}, {CorePath, 1}}},
        AttemptsCase{"PingCoreRequest",
                     servePing,
                     sendPing,
                     CorePath,
                     {{ScriptPath, 1}, {BeaconPath, 1}, {CorePath, 3}}},
        AttemptsCase{"UpdateCheckVersion", nullptr, checkForUpdate, VersionPath, {{VersionPath, 3}}},
        AttemptsCase{"UpdaterList", nullptr, runUpdater, ListPath, {{ListPath, 5}}}),
    CaseName());

} // namespace
