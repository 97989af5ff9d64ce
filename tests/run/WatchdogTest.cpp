// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineIdentity.h"
#include "run/ConversionWatchdog.h"
#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "run/OwnEngineProcesses.h"
#include "run/RunController.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineLookalike.h"
#include "tests/support/FakeEngineSlots.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingRunView.h"
#include "tests/support/RunWaiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class WatchdogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Ticks the watchdog `ticks` times and gives the ticks (counted from 1) on which it ended slot 0's
    // processes.
    QList<int> firingTicks(ConversionWatchdog &watchdog, int ticks)
    {
        QList<int> firing;
        for (int tick = 1; tick <= ticks; ++tick) {
            const int before = processes.kills;
            processes.running = true;
            watchdog.tmr1Timer();
            if (processes.kills != before)
                firing << tick;
        }
        return firing;
    }

    QTemporaryDir m_dir;
    FileListModel model;
    FakeEngineSlots engineSlots;
    RecordingRunView view;
    RecordingProcesses &processes = engineSlots.recorded[0];
    RunController run{model, engineSlots, view, m_dir.path() + QStringLiteral("/")};
};

struct TickCase
{
    const char *name;
    int timeout;
    int ticks;
    QList<int> firing; // ticks on which the processes are ended
    int countAfter;    // RTime after the last tick
};

void PrintTo(const TickCase &row, std::ostream *out)
{
    *out << row.name;
}

class TickTest : public WatchdogTest, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P(TickTest, CountsTicksAndFiresWhenTheCountReachesTheTimeout)
{
    const TickCase &row = GetParam();
    ConversionWatchdog watchdog;
    watchdog.jobStarted(0, processes);
    watchdog.setTimeout(row.timeout);
    EXPECT_EQ(firingTicks(watchdog, row.ticks), row.firing);
    EXPECT_EQ(watchdog.RTime(), row.countAfter);
}

INSTANTIATE_TEST_SUITE_P(Timeouts, TickTest,
                         ::testing::Values(TickCase{"FiresAgainAfterAFurtherTimeout", 3, 7, {3, 6}, 1},
                                           TickCase{"ZeroFiresOnEveryTick", 0, 3, {1, 2, 3}, 0},
                                           TickCase{"OneFiresOnEveryTick", 1, 3, {1, 2, 3}, 0},
                                           TickCase{"NegativeComparesSigned", -5, 2, {1, 2}, 0},
                                           TickCase{"LongerTimeoutNeverFires", 180, 5, {}, 5}),
                         CaseName());

// Each slot counts from its own job's start and ends its own engine only; a slot without a job counts
// nothing, and a job's end resets its count.
TEST_F(WatchdogTest, EachSlotCountsItsOwnJob)
{
    RecordingProcesses &second = engineSlots.recorded[1];
    RecordingProcesses &idle = engineSlots.recorded[2];
    ConversionWatchdog watchdog;
    watchdog.setTimeout(3);
    watchdog.jobStarted(0, processes);
    watchdog.jobStarted(2, idle);
    watchdog.jobEnded(2);
    watchdog.tmr1Timer();
    watchdog.jobStarted(1, second);
    watchdog.tmr1Timer();
    watchdog.tmr1Timer();
    EXPECT_EQ(processes.kills, 1);
    EXPECT_EQ(second.kills, 0);
    EXPECT_EQ(watchdog.RTime(0), 0);
    EXPECT_EQ(watchdog.RTime(1), 2);

    watchdog.jobEnded(1);
    watchdog.tmr1Timer();
    EXPECT_EQ(watchdog.RTime(1), 0);
    EXPECT_EQ(second.kills, 0);
    EXPECT_EQ(idle.checks, 0);
    EXPECT_EQ(idle.kills, 0);

    // An interrupt's bound ends the engines of the jobs under way, and only those.
    processes.running = true;
    second.running = true;
    watchdog.KillWordProcess();
    EXPECT_EQ(processes.kills, 2);
    EXPECT_EQ(second.kills, 0);
}

TEST_F(WatchdogTest, WithoutEngineProcessOnlyTheCountIsReset)
{
    ConversionWatchdog watchdog;
    watchdog.jobStarted(0, processes);
    processes.running = false;
    watchdog.setTimeout(2);
    watchdog.tmr1Timer();
    watchdog.tmr1Timer();
    EXPECT_EQ(processes.checks, 1);
    EXPECT_EQ(processes.kills, 0);
    EXPECT_EQ(watchdog.RTime(), 0);
}

TEST_F(WatchdogTest, FailingProcessWalkIsSwallowed)
{
    ConversionWatchdog watchdog;
    watchdog.jobStarted(0, processes);
    processes.failing = true;
    watchdog.setTimeout(1);
    EXPECT_NO_THROW(watchdog.tmr1Timer());
    EXPECT_EQ(watchdog.RTime(), 0);
    EXPECT_EQ(processes.checks, 1);
}

TEST_F(WatchdogTest, LearnsTheTimeoutAndEachJobsStartAndEndFromTheRun)
{
    for (const char *name : {"one.html", "two.html"}) {
        const QString page = m_dir.path() + QLatin1Char('/') + QLatin1String(name);
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>text</p>");
        file.close();
        FileListFill::addChosenFile(model, page, QStringLiteral("."));
    }
    view.inputs.outputFolder = m_dir.path() + QStringLiteral("/");
    view.inputs.timeoutText = QStringLiteral("180");
    ConversionWatchdog &watchdog = run.watchdog();
    // Counts seen by the ticks of the front end: one right after each job has started.
    QList<int> countsAtJobStart;
    QObject::connect(&run, &RunController::jobStarted, [&] {
        watchdog.tmr1Timer();
        countsAtJobStart << watchdog.RTime();
    });
    // Left from an earlier run: a count under way and another timeout.
    watchdog.setTimeout(1000);
    watchdog.jobStarted(0, processes);
    watchdog.tmr1Timer();
    watchdog.tmr1Timer();

    ASSERT_TRUE(run.start());
    EXPECT_EQ(watchdog.CTime(), 180);
    // The first worker's end reaches the controller only through the event loop, so it cannot have
    // come yet.
    for (int tick = 0; tick < 5; ++tick)
        watchdog.tmr1Timer();
    ASSERT_TRUE(waitForRunEnd(run));
    EXPECT_EQ(countsAtJobStart, (QList<int>{1, 1})) << "each job starts counting from 0";
    EXPECT_EQ(watchdog.RTime(), 0) << "the end of the last job resets the count";
    EXPECT_EQ(processes.kills, 0);
    EXPECT_EQ(view.watchdogChanges, (QList<bool>{true, false}));
}

TEST_F(WatchdogTest, EndsOnlyTheEngineOfItsOwnIdentity)
{
    const EngineIdentity ours(QStringLiteral("qmtest-ours"), m_dir.filePath(QStringLiteral("profile")));
    const EngineIdentity neighbour(QStringLiteral("qmtest-other"),
                                   m_dir.filePath(QStringLiteral("other-profile")));
    const EngineLookalike engineOfOurs(
        m_dir.path(), {QStringLiteral("--headless"), QString::fromUtf8(ours.commandLineMarker())});
    const EngineLookalike engineOfNeighbour(m_dir.path(), {QString::fromUtf8(neighbour.commandLineMarker())});
    const EngineLookalike usersOffice(
        m_dir.path(), {QStringLiteral("-env:UserInstallation=file:///home/user/.config/libreoffice")});
    ASSERT_TRUE(engineOfOurs.started() && engineOfNeighbour.started() && usersOffice.started());

    // A profile folder whose name extends ours, as a backup copy of it would be named.
    const EngineLookalike engineOfExtendedProfile(
        m_dir.path(), {QString::fromUtf8(ours.commandLineMarker()) + QStringLiteral("-backup")});
    ASSERT_TRUE(engineOfExtendedProfile.started());

    OwnEngineProcesses own(ours);
    ASSERT_TRUE(own.isRunning());
    ConversionWatchdog watchdog;
    watchdog.jobStarted(0, own);
    watchdog.setTimeout(1);
    watchdog.tmr1Timer();

    EXPECT_EQ(engineOfOurs.waitForEnd(), SIGKILL);
    EXPECT_FALSE(own.isRunning());
    EXPECT_EQ(engineOfNeighbour.endingSignal(), 0);
    EXPECT_EQ(usersOffice.endingSignal(), 0);
    EXPECT_EQ(engineOfExtendedProfile.endingSignal(), 0);
}

} // namespace
