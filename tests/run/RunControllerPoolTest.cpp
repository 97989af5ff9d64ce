// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The run controller with several engine slots, largest file first, as the batch command runs it, over
// fake engines: order, names, recycling and per-engine timeouts.
#include "platform/word/EngineIdentity.h"
#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "run/OwnEngineProcesses.h"
#include "run/RunController.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineLookalike.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"
#include "tests/support/RunFixture.h"
#include "tests/support/RunWaiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Settings of a pool of `count` slots, largest file first.
RunController::Settings pool(int count, int recycleAfter = 200, bool enginePerFile = false)
{
    return {count, recycleAfter, enginePerFile, true};
}

class PoolTest : public RunFixture
{
protected:
    // An HTML source of the given size under the temporary folder, listed in the file list.
    QString addSource(const QString &relativePath, int size = 100)
    {
        const QString path = source(relativePath, QByteArray(size, 'x'));
        addRow(path);
        return path;
    }

    // Runs the listed rows with these settings; records the rows in the order they finished.
    void runPool(RunController::Settings settings)
    {
        RunController run(model, engineSlots, view, appDir, settings);
        QObject::connect(&run, &RunController::rowFinished, [this](int row) { finishedRows.append(row); });
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(waitForRunEnd(run));
    }

    JobOutcome outcome(int row) const { return model.row(row).outcome; }

    QList<int> finishedRows;
};

TEST_F(PoolTest, LargestFilesStartFirstAndEveryFileIsConverted)
{
    addSource(QStringLiteral("small.html"), 10);
    addSource(QStringLiteral("large.html"), 5000);
    addSource(QStringLiteral("middle.html"), 300);

    runPool(pool(1));

    EXPECT_THAT(finishedRows, ElementsAre(1, 2, 0));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(outcome(row), JobOutcome::Converted) << row;
}

// The later file of the list starts first (it is larger) and finishes first, while the earlier one is
// held up on its slot: the names still follow the list, as in the window's run.
TEST_F(PoolTest, NumberingFollowsTheListWhateverOrderFilesFinishIn)
{
    const QString first = addSource(QStringLiteral("a/page.html"), 10);
    const QString second = addSource(QStringLiteral("b/page.html"), 5000);
    engineSlots.engines[1].delayAt(QStringLiteral("insertFile"), 500ms);

    runPool(pool(2));

    EXPECT_THAT(finishedRows, ElementsAre(1, 0));
    EXPECT_THAT(readAll(outDir + QStringLiteral("page.doc")).toStdString(), HasSubstr(first.toStdString()));
    EXPECT_THAT(readAll(outDir + QStringLiteral("page (2).doc")).toStdString(),
                HasSubstr(second.toStdString()));
}

TEST_F(PoolTest, AFileMissingAtTheStartClaimsNoName)
{
    const QString missing = m_dir.path() + QStringLiteral("/in/gone/page.html");
    FileListFill::addChosenFile(model, missing, QStringLiteral("."));
    const QString present = addSource(QStringLiteral("here/page.html"));

    runPool(pool(2));

    EXPECT_EQ(outcome(0), JobOutcome::MissingFile);
    EXPECT_THAT(readAll(outDir + QStringLiteral("page.doc")).toStdString(), HasSubstr(present.toStdString()));
}

struct RecycleCase
{
    const char *name;
    RunController::Settings settings;
    int files;
    QString failingInsert; // "" or the n-th insertFile that fails
    int expectedQuits;     // engines ended by a job (the last file's included)
};

class PoolRecycleTest : public PoolTest, public ::testing::WithParamInterface<RecycleCase>
{
};

// One slot: its engine is quit after every recycleAfter files, after a failed file and after the last
// file; between those it stays warm (the job only lets go of its connection).
TEST_P(PoolRecycleTest, EnginesAreReplacedByTheRecycleRule)
{
    const RecycleCase &row = GetParam();
    for (int file = 0; file < row.files; ++file)
        addSource(QStringLiteral("f%1.html").arg(file));
    if (!row.failingInsert.isEmpty())
        engineSlots.engines[0].failAt(QStringLiteral("insertFile"), row.failingInsert.toInt());

    runPool(row.settings);

    EXPECT_EQ(engineSlots.engines[0].count(QStringLiteral("quit")), row.expectedQuits);
    // The probe, then one connection per file.
    EXPECT_EQ(engineSlots.engines[0].count(QStringLiteral("obtain")), row.files + 1);
    EXPECT_EQ(engineSlots.engines[0].count(QStringLiteral("saveAs")),
              row.files - (row.failingInsert.isEmpty() ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Recycle, PoolRecycleTest,
    ::testing::Values(RecycleCase{"WarmAcrossFilesQuitAfterTheLast", pool(1), 5, "", 1},
                      RecycleCase{"AfterEveryTwoFiles", pool(1, 2), 5, "", 3},
                      RecycleCase{"AfterAFailedFile", pool(1), 4, "2", 2},
                      RecycleCase{"EnginePerFile", pool(1, 200, true), 3, "", 3},
                      RecycleCase{"WindowWarmInListOrder", RunController::Settings{}, 4, "", 1},
                      RecycleCase{"WindowAfterAFailedFile", RunController::Settings{}, 3, "1", 2}),
    CaseName());

// The watchdog is ticked by hand: once while both slots run their first file, once more when the
// second slot has moved on to its next file. Only the hung file has then run for the timeout; its
// engine is ended, the other slot's engine (a lookalike that must survive) goes on and its file is
// written.
TEST_F(PoolTest, ATimeoutEndsOnlyTheEngineOfTheFileThatRanOver)
{
    const EngineIdentity hungIdentity(QStringLiteral("qmtest-pool-hung"),
                                      m_dir.path() + QStringLiteral("/p1"));
    const EngineIdentity busyIdentity(QStringLiteral("qmtest-pool-busy"),
                                      m_dir.path() + QStringLiteral("/p2"));
    const EngineLookalike hungEngine(m_dir.path(), {QString::fromUtf8(hungIdentity.commandLineMarker())});
    const EngineLookalike busyEngine(m_dir.path(), {QString::fromUtf8(busyIdentity.commandLineMarker())});
    ASSERT_TRUE(hungEngine.started() && busyEngine.started());
    OwnEngineProcesses hungProcesses(hungIdentity);
    OwnEngineProcesses busyProcesses(busyIdentity);
    engineSlots.setProcesses(0, hungProcesses);
    engineSlots.setProcesses(1, busyProcesses);

    addSource(QStringLiteral("hung.html"), 5000);
    addSource(QStringLiteral("quick.html"), 300);
    const QString other = addSource(QStringLiteral("other.html"), 10);
    engineSlots.engines[0].blockUntilProcessEnds(QStringLiteral("insertFile"), hungEngine.pid());
    engineSlots.engines[1].delayAt(QStringLiteral("insertFile"), 200ms, 1);
    engineSlots.engines[1].delayAt(QStringLiteral("insertFile"), 1500ms, 2);
    view.inputs.timeoutText = QStringLiteral("2");

    RunController run(model, engineSlots, view, appDir, pool(2));
    int busyEngineSignalWhenHungEnded = -1;
    QObject::connect(&run, &RunController::rowFinished, [&](int row) {
        finishedRows.append(row);
        if (row == 1)
            run.watchdog().tmr1Timer();
        if (row == 0)
            busyEngineSignalWhenHungEnded = busyEngine.endingSignal();
    });
    ASSERT_TRUE(run.start());
    run.watchdog().tmr1Timer();
    ASSERT_TRUE(waitForRunEnd(run));

    EXPECT_THAT(finishedRows, ElementsAre(1, 0, 2));
    EXPECT_EQ(hungEngine.endingSignal(), SIGKILL);
    EXPECT_EQ(busyEngineSignalWhenHungEnded, 0);
    EXPECT_EQ(outcome(0), JobOutcome::Failed);
    EXPECT_EQ(outcome(2), JobOutcome::Converted);
    EXPECT_THAT(readAll(outDir + QStringLiteral("other.doc")).toStdString(), HasSubstr(other.toStdString()));
}

TEST_F(PoolTest, StopStartsNoFurtherFileAndQuitsTheEnginesOfTheFilesUnderWay)
{
    for (int file = 0; file < 4; ++file)
        addSource(QStringLiteral("f%1.html").arg(file));
    engineSlots.engines[0].delayAt(QStringLiteral("insertFile"), 300ms);
    RunController run(model, engineSlots, view, appDir, pool(1));
    ASSERT_TRUE(run.start());
    QTimer::singleShot(100ms, &run, &RunController::stop);
    ASSERT_TRUE(waitForRunEnd(run));

    EXPECT_EQ(engineSlots.engines[0].count(QStringLiteral("insertFile")), 1);
    EXPECT_EQ(engineSlots.engines[0].count(QStringLiteral("quit")), 1);
    EXPECT_EQ(run.successCount(), 1);
    EXPECT_EQ(outcome(3), JobOutcome::Waiting);
}

} // namespace
