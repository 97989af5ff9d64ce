// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/StartupServices.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr char VersionPath[] = "/quillmaker/LastVer.ini";
constexpr char ScriptPath[] = "/stat.php";

// The services over loopback servers, with the check's ending recorded instead of done. Started
// threads are joined at the end, so nothing outlives the test.
class StartupServicesTest : public ::testing::Test
{
protected:
    StartupServicesTest()
    {
        ping.scriptHost = counter.hostPort();
        ping.siteId = QStringLiteral("42");
        ping.coreHost = counter.hostPort();
        ping.productPage.clear();
        ping.readTimeout = 300ms;
        counter.setReply(ScriptPath, ScriptedReply::ok(""));
        check.server = updateServer.baseUrl();
        check.readTimeout = 300ms;
        check.updaterBytes = [] { return std::optional<QByteArray>("#!/bin/sh\n"); };
        check.startDetached = [this](const QString &) { record(QStringLiteral("start")); };
        check.exitProcess = [this](int code) { record(QStringLiteral("exit %1").arg(code)); };
        updateServer.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));
    }

    ~StartupServicesTest() override
    {
        // Every thread the services started is joined here, so none outlives the fixture's
        // servers.
        for (std::thread &thread : threads)
            thread.join();
    }

    std::unique_ptr<StartupServices> services()
    {
        // The runner given to the services starts each body on a new thread and keeps it so the
        // destructor can join it.
        return std::make_unique<StartupServices>(
            ping, check, [this](std::function<void()> body) { threads.emplace_back(std::move(body)); });
    }

    void record(const QString &event)
    {
        // Background threads and the main thread both record events, so every access goes through
        // the mutex.
        std::lock_guard lock(mutex);
        events << event;
    }

    QStringList recorded()
    {
        std::lock_guard lock(mutex);
        return events;
    }

    // Runs the main thread's events until the check has ended the process.
    bool processEventsUntilExit()
    {
        // This polls for up to 60 s. Each pass runs queued main-thread events for 10 ms, then
        // sleeps 5 ms.
        QElapsedTimer bound;
        bound.start();
        while (!recorded().contains(QStringLiteral("exit 0"))) {
            if (bound.hasExpired(60000))
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return true;
    }

    LoopbackHttpServer counter;
    LoopbackHttpServer updateServer;
    QTemporaryDir programDir;
    UsagePingSettings ping;
    UpdateCheckContext check;
    std::vector<std::thread> threads;
    std::mutex mutex;
    QStringList events;
};

TEST_F(StartupServicesTest, PingThenCheckWithTheQuestionAndTheLastStepOnTheMainThread)
{
    const std::unique_ptr<StartupServices> started = services();
    const std::thread::id mainThread = std::this_thread::get_id();
    started->start(
        {QStringLiteral("1.1.0.0"), QStringLiteral("Browser/5.0"), programDir.path()},
        [&](const QString &title, const QString &text, std::function<void(bool)> answered) {
            // The question and the before-exit step must both run on the thread that called start.
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            record(QStringLiteral("asked ") + title + QLatin1Char(' ') + text);
            answered(true);
        },
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            record(QStringLiteral("before exit"));
        });

    ASSERT_TRUE(processEventsUntilExit());
    EXPECT_EQ(recorded(),
              (QStringList{QStringLiteral("asked 提示 软件已更新，请下载最新版本！"), QStringLiteral("start"),
                           QStringLiteral("before exit"), QStringLiteral("exit 0")}));
    // The first thread is joined before the counter's requests are read. Erasing it keeps the
    // destructor from joining it a second time, which std::thread does not allow.
    ASSERT_EQ(threads.size(), 2u);
    threads.front().join();
    threads.erase(threads.begin());
    ASSERT_EQ(counter.requestCount(ScriptPath), 1);
    // The user agent passed to start is sent on both services' requests.
    EXPECT_EQ(counter.requests().front().header("User-Agent"), "Browser/5.0");
    EXPECT_EQ(updateServer.requests().front().header("User-Agent"), "Browser/5.0");
}

TEST_F(StartupServicesTest, QuestionCountsAsNoOnceTheServicesAreGone)
{
    // The services are held in a resettable pointer so they can be destroyed before the question
    // is delivered.
    std::unique_ptr<StartupServices> started = services();
    std::atomic<bool> asked = false;
    std::atomic<bool> beforeExit = false;
    started->start(
        {QStringLiteral("1.1.0.0"), QString(), programDir.path()},
        [&](const QString &, const QString &, std::function<void(bool)> answered) {
            asked = true;
            answered(true);
        },
        [&] { beforeExit = true; });
    // The question reaches the main thread only through its events, which run after this.
    started.reset();

    ASSERT_TRUE(processEventsUntilExit());
    EXPECT_FALSE(asked);
    EXPECT_FALSE(beforeExit);
    // Only the exit is recorded: with the services gone, neither the question nor the before-exit
    // step ran, and no updater was started.
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("exit 0")}) << "No ends the program, writes nothing";
}

} // namespace
