// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/RunController.h"

#include "conversion/WriteAdSnippet.h"
#include "platform/CodePage.h"
#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"
#include "tests/support/RunFixture.h"
#include "tests/support/RunWaiting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Row statuses the controller writes into the model. A row shows Converting while its job runs,
// then Succeeded, Failed or Missing (Missing when the source file is absent). Ended is the last
// status-bar text of a finished run.
const QString Converting = QStringLiteral("正在转换...");
const QString Succeeded = QStringLiteral("转换成功！");
const QString Failed = QStringLiteral("转换失败！");
const QString Missing = QStringLiteral("文件不存在");
const QString Ended = QStringLiteral("已结束！");

// Status-bar text with the run's counts, for example progress(1, 1) after one success and one
// failure. A run shows it once at start and once after each row, and a missing file changes
// neither count.
QString progress(int success, int failure)
{
    return QStringLiteral("正在转换文档，成功:%1    失败:%2").arg(success).arg(failure);
}

// Each test gets a fresh controller built on RunFixture's model, engine slots, recording view and
// folders.
class RunControllerTest : public RunFixture
{
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        makeController();
    }

    // The controller is given appDir when it is constructed, so a test that changes appDir must
    // call this again before adding rows.
    void makeController() { run = std::make_unique<RunController>(model, engineSlots, view, appDir); }

    // Every source page gets the same small HTML body, so tests differ only in file names and
    // locations.
    QString source(const QString &relativePath)
    {
        return RunFixture::source(relativePath, "<html><body><p>text</p></body></html>");
    }

    // Gathers each row's status in row order so a whole run can be matched at once. Rows the run
    // never started still show "--".
    QStringList statuses() const
    {
        QStringList texts;
        for (int i = 0; i < model.rowCount(); ++i)
            texts << model.row(i).status();
        return texts;
    }

    // The advertisement snippet the controller writes into the program folder during start. Its
    // presence shows how far start got before failing.
    QString snippetPath() const { return appDir + QStringLiteral("ADSCode.html"); }

    // Slot 0's fake engine. Tests script its failures with failAt and failObtain, and read its
    // recorded calls through count and callTexts.
    FakeWordEngine &engine = engineSlots.engines[0];
    std::unique_ptr<RunController> run;
};

// One way to fail the start checks. rows is how many source pages are listed, and expectedTip is
// the single message box expected.
struct StartCheckCase
{
    const char *name;
    int rows;
    const char *outputFolder;
    bool addAds;
    const char *adsText;
    bool atHead;
    const char *expectedTip;
};

class StartCheckTest : public RunControllerTest, public ::testing::WithParamInterface<StartCheckCase>
{
};

// A failed check must leave no trace. No status text, no run-control or watchdog change, no engine
// obtained and no snippet file, and every row keeps "--".
TEST_P(StartCheckTest, FirstFailingCheckShowsItsTipAndChangesNothing)
{
    const StartCheckCase &c = GetParam();
    for (int i = 0; i < c.rows; ++i)
        addRow(source(QStringLiteral("page%1.html").arg(i)));
    view.inputs.outputFolder = QString::fromUtf8(c.outputFolder);
    view.inputs.addAds = c.addAds;
    view.inputs.adsText = QString::fromUtf8(c.adsText);
    view.inputs.adsAtHead = c.atHead;

    EXPECT_FALSE(run->start());

    EXPECT_THAT(view.boxes(), ElementsAre(QString::fromUtf8(c.expectedTip)));
    EXPECT_FALSE(run->isRunning());
    EXPECT_THAT(view.statusTexts, IsEmpty());
    EXPECT_THAT(view.runControlChanges, IsEmpty());
    EXPECT_THAT(view.watchdogChanges, IsEmpty());
    EXPECT_EQ(engine.count(QStringLiteral("obtain")), 0);
    EXPECT_FALSE(QFile::exists(snippetPath()));
    EXPECT_EQ(statuses(), QStringList(c.rows, QStringLiteral("--")));
}

// Each row breaks its own check and every later one, so the order of the checks shows.
INSTANTIATE_TEST_SUITE_P(
    InOrder, StartCheckTest,
    ::testing::Values(StartCheckCase{"EmptyList", 0, "", true, "", false, "请导入需要转换的文档！"},
                      StartCheckCase{"EmptyOutputFolder", 1, "", true, "", false, "请设置文件输出路径！"},
                      StartCheckCase{"BlankOutputFolder", 1, "   ", true, "", false, "请设置文件输出路径！"},
                      StartCheckCase{"EmptyAdvertisement", 1, "/out/", true, "", false, "请添加广告内容！"},
                      StartCheckCase{"NoAdvertisementPosition", 1, "/out/", true, "<b>ad</b>", false,
                                     "请选择广告的插入位置！"}),
    CaseName());

// The engine probe fails here, and it is reported as a plain message rather than as a tip box.
TEST_F(RunControllerTest, UnreachableEngineShowsPlainMessageAndStartsNothing)
{
    addRow(source(QStringLiteral("a.html")));
    view.inputs.adsText = QStringLiteral("<b>ad</b>");
    // No snippet file appears after this failure, so the probe comes before the snippet is
    // written.
    engine.failObtain();

    EXPECT_FALSE(run->start());

    EXPECT_THAT(view.plainMessages, ElementsAre("打开WORD句柄失败，本程序需要安装Word才可以运行！"));
    EXPECT_THAT(view.tips, IsEmpty());
    EXPECT_FALSE(run->isRunning());
    EXPECT_THAT(view.runControlChanges, IsEmpty());
    EXPECT_FALSE(QFile::exists(snippetPath()));
    EXPECT_THAT(statuses(), ElementsAre("--"));
}

TEST_F(RunControllerTest, ThreeRowsEndWithSuccessFailureAndMissingFile)
{
    addRow(source(QStringLiteral("a.html")));
    addRow(source(QStringLiteral("b.html")));
    addRow(m_dir.path() + QStringLiteral("/in/gone.html"));
    // The second insertFile call fails. a.html makes the first call and no advertisement is
    // inserted, so the second call is b.html's.
    engine.failAt(QStringLiteral("insertFile"), 2);
    QList<int> timeouts;
    QList<int> startedRows;
    // runStarted carries the watchdog timeout in seconds, and jobStarted carries each row index as
    // its job begins.
    QObject::connect(run.get(), &RunController::runStarted, [&](int seconds) { timeouts << seconds; });
    QObject::connect(run.get(), &RunController::jobStarted, [&](int row) { startedRows << row; });

    ASSERT_TRUE(run->start());
    EXPECT_TRUE(view.runControlsActive);
    EXPECT_TRUE(view.watchdogActive);
    // Only row 0 is Converting straight after start, because rows are converted one after another.
    EXPECT_THAT(statuses(), ElementsAre(Converting, "--", "--"));
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(statuses(), ElementsAre(Succeeded, Failed, Missing));
    EXPECT_EQ(run->successCount(), 1);
    EXPECT_EQ(run->failCount(), 1);
    EXPECT_THAT(timeouts, ElementsAre(180));
    EXPECT_THAT(startedRows, ElementsAre(0, 1, 2));
    // One progress text at start and one after each row. The third row's file is missing, so
    // progress(1, 1) repeats before Ended.
    EXPECT_THAT(view.statusTexts,
                ElementsAre(progress(0, 0), progress(1, 0), progress(1, 1), progress(1, 1), Ended));
    EXPECT_THAT(view.runControlChanges, ElementsAre(true, false));
    EXPECT_THAT(view.watchdogChanges, ElementsAre(true, false));
    EXPECT_THAT(view.boxes(), IsEmpty());
    EXPECT_THAT(view.focusedRows, IsEmpty());
    EXPECT_TRUE(QFile::exists(outDir + QStringLiteral("a.doc")));
    EXPECT_FALSE(QFile::exists(outDir + QStringLiteral("b.doc")));
    // The probe and the two jobs that reached the engine: it stays warm after the first and is quit
    // after the failed one; the missing file needs none.
    EXPECT_EQ(engine.count(QStringLiteral("obtain")), 3);
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 1);
    EXPECT_THAT(engineSlots.claimed, ElementsAre(1));
    EXPECT_EQ(engineSlots.recorded[0].kills, 0);
}

// The window's one slot is claimed for a run and given back at its end, so that nothing of the run
// stays while the window is idle: the last job quits the engine, and an engine no job reached (every
// file missing) is ended.
TEST_F(RunControllerTest, EngineOfARunIsGoneWhenItEnds)
{
    addRow(source(QStringLiteral("a.html")));
    ASSERT_TRUE(run->start());
    EXPECT_EQ(engineSlots.held, 1);
    ASSERT_TRUE(waitForRunEnd(*run));
    EXPECT_EQ(engineSlots.held, 0);
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 1);
    EXPECT_EQ(engineSlots.recorded[0].kills, 0);

    engine.reset();
    model.clear();
    // Every file is missing here, so no job reaches the engine. The probe's engine is then killed
    // instead of quit.
    addRow(m_dir.path() + QStringLiteral("/in/gone.html"));
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 0);
    EXPECT_EQ(engineSlots.recorded[0].kills, 1) << "the probe's engine";
    EXPECT_EQ(engineSlots.held, 0);
}

TEST_F(RunControllerTest, SlotHeldElsewhereShowsThePlainMessage)
{
    addRow(source(QStringLiteral("a.html")));
    // No free slot: start fails with the engine message before anything is obtained.
    engineSlots.available = 0;

    EXPECT_FALSE(run->start());

    EXPECT_THAT(view.plainMessages, ElementsAre("打开WORD句柄失败，本程序需要安装Word才可以运行！"));
    EXPECT_FALSE(run->isRunning());
    EXPECT_EQ(engine.count(QStringLiteral("obtain")), 0);
}

TEST_F(RunControllerTest, FollowingTheCurrentRowFocusesEachRowBeforeItStarts)
{
    for (const char *name : {"a.html", "b.html", "c.html"})
        addRow(source(QString::fromLatin1(name)));
    view.follow = true;
    QStringList statusAtFocus;
    // On the first model change after a new focus, records the focused row's status. Converting
    // for each row shows that the row is already marked when it is focused.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] {
        if (view.focusedRows.size() > statusAtFocus.size())
            statusAtFocus << model.row(view.focusedRows.last()).status();
    });

    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(view.focusedRows, ElementsAre(0, 1, 2));
    EXPECT_THAT(statusAtFocus, ElementsAre(Converting, Converting, Converting));
}

TEST_F(RunControllerTest, StopDuringAJobLetsItFinishAndStartsNoFurtherRow)
{
    for (const char *name : {"a.html", "b.html", "c.html"})
        addRow(source(QString::fromLatin1(name)));
    // A real sleep process takes the place of the engine process. The fake blocks its first
    // insertFile call until that process ends, which holds the first job under way.
    QProcess engineProcess;
    engineProcess.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(engineProcess.waitForStarted());
    engine.blockUntilProcessEnds(QStringLiteral("insertFile"), pid_t(engineProcess.processId()), 1);

    ASSERT_TRUE(run->start());
    // Busy-waits until the worker has entered insertFile, so stop lands in the middle of a job.
    while (engine.count(QStringLiteral("insertFile")) == 0)
        QThread::msleep(1);
    // stop only sets the waiting message, and the run stays active until the running job returns.
    run->stop();
    EXPECT_EQ(view.statusTexts.last(), QStringLiteral("手动停止，正在等待线程结束！"));
    EXPECT_TRUE(run->isRunning());
    ::kill(pid_t(engineProcess.processId()), SIGKILL);
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(statuses(), ElementsAre(Failed, "--", "--"));
    EXPECT_EQ(view.statusTexts.last(), Ended);
    EXPECT_THAT(view.runControlChanges, ElementsAre(true, false));
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 1);
    EXPECT_EQ(engine.count(QStringLiteral("insertFile")), 1);
    // Reaps the killed process so it does not outlive the test.
    engineProcess.waitForFinished();
}

TEST_F(RunControllerTest, SecondRunStartsAgainAtTheFirstRowWithCountersReset)
{
    addRow(source(QStringLiteral("a.html")));
    addRow(source(QStringLiteral("b.html")));
    // With deleteSource on, row 0's file is removed after it succeeds. Row 0 is therefore Missing
    // on the second run.
    view.inputs.deleteSource = true;
    engine.failAt(QStringLiteral("insertFile"), 2);
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));
    ASSERT_THAT(statuses(), ElementsAre(Succeeded, Failed));
    ASSERT_FALSE(QFile::exists(model.row(0).path));

    // reset clears the failAt setting, so b.html succeeds on the second run.
    engine.reset();
    view.statusTexts.clear();
    QStringList statusesWhenFirstRowStarted;
    // Captures all statuses at the moment row 0 turns Converting. Row 1 still shows Failed from
    // the first run, so statuses are not cleared before a run and are replaced row by row.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] {
        if (statusesWhenFirstRowStarted.isEmpty() && model.row(0).status() == Converting)
            statusesWhenFirstRowStarted = statuses();
    });
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(statusesWhenFirstRowStarted, ElementsAre(Converting, Failed));
    EXPECT_THAT(statuses(), ElementsAre(Missing, Succeeded));
    EXPECT_EQ(view.statusTexts.first(), progress(0, 0));
    EXPECT_EQ(run->successCount(), 1);
    EXPECT_EQ(run->failCount(), 0);
    EXPECT_FALSE(QFile::exists(model.row(1).path));
}

TEST_F(RunControllerTest, WorkerThatCannotReachTheEngineLeavesItsRowAndTheRunGoesOn)
{
    addRow(source(QStringLiteral("a.html")));
    addRow(source(QStringLiteral("b.html")));
    // The first obtain is the probe's, so the second belongs to the first worker. Its row stays
    // Converting and counts neither as success nor as failure.
    engine.failAt(QStringLiteral("obtain"), 2);

    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(statuses(), ElementsAre(Converting, Succeeded));
    EXPECT_EQ(run->successCount(), 1);
    EXPECT_EQ(run->failCount(), 0);
    EXPECT_EQ(view.statusTexts.last(), Ended);
}

TEST_F(RunControllerTest, MemoIsWrittenButNotInsertedWithoutTheAdvertisementOption)
{
    addRow(source(QStringLiteral("a.html")));
    const QString memo = QStringLiteral("<b>广告</b>\nline two");
    view.inputs.adsText = memo;
    // Without the advertisement option the memo is still written, in the system code set. It is
    // never inserted, and only one saveAs happens.
    view.inputs.addAds = false;

    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_EQ(readAll(snippetPath()), AdSnippetBytes(memo, CodePage::systemCodeSet()));
    EXPECT_FALSE(engine.callTexts().join(QLatin1Char('\n')).contains(QStringLiteral("ADSCode.html")));
    EXPECT_EQ(engine.count(QStringLiteral("saveAs")), 1);
    EXPECT_THAT(statuses(), ElementsAre(Succeeded));
}

TEST_F(RunControllerTest, AdvertisementIsInsertedWhereChosen)
{
    addRow(source(QStringLiteral("a.html")));
    view.inputs.adsText = QStringLiteral("<i>ad</i>");
    view.inputs.addAds = true;
    // Tail placement shows in the engine calls as insertFile of the snippet followed by endKey(6),
    // with setRange(0,0) absent.
    view.inputs.adsAtTail = true;

    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(engine.callTexts(), Contains("insertFile(" + snippetPath() + ")"));
    EXPECT_THAT(engine.callTexts(), Contains("endKey(6)"));
    EXPECT_THAT(engine.callTexts(), Not(Contains("setRange(0,0)")));
    EXPECT_EQ(engine.count(QStringLiteral("saveAs")), 2);
}

TEST_F(RunControllerTest, SnippetFileThatCannotBeWrittenShowsErrorAndStartsNothing)
{
    QFile blocker(m_dir.path() + QStringLiteral("/plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The program folder lies beneath a plain file, so writing the snippet fails. The error names
    // the file and nothing starts.
    appDir = blocker.fileName() + QStringLiteral("/");
    makeController();
    addRow(source(QStringLiteral("a.html")));
    view.inputs.adsText = QStringLiteral("<b>ad</b>");

    EXPECT_FALSE(run->start());

    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_THAT(view.errors.first().toStdString(), HasSubstr("ADSCode.html"));
    EXPECT_FALSE(run->isRunning());
    EXPECT_THAT(view.runControlChanges, IsEmpty());
    EXPECT_THAT(statuses(), ElementsAre("--"));
}

struct TimeoutCase
{
    const char *name;
    const char *text;
};

class TimeoutTextTest : public RunControllerTest, public ::testing::WithParamInterface<TimeoutCase>
{
};

TEST_P(TimeoutTextTest, NonIntegerTimeoutIsAnErrorAndNoRunStarts)
{
    // Each text is rejected with the same message, which quotes the text as entered.
    const QString text = QString::fromUtf8(GetParam().text);
    addRow(source(QStringLiteral("a.html")));
    view.inputs.timeoutText = text;
    view.inputs.adsText = QStringLiteral("<b>ad</b>");

    EXPECT_FALSE(run->start());

    EXPECT_THAT(view.errors, ElementsAre(QStringLiteral("'%1' is not a valid integer value").arg(text)));
    EXPECT_FALSE(run->isRunning());
    EXPECT_THAT(view.runControlChanges, IsEmpty());
    EXPECT_THAT(statuses(), ElementsAre("--"));
    // The advertisement file is written before the timeout is read.
    EXPECT_TRUE(QFile::exists(snippetPath()));
    // The probe's engine does not outlive the failed start.
    EXPECT_EQ(engineSlots.recorded[0].kills, 1);
    EXPECT_EQ(engineSlots.held, 0);
}

// Empty text, letters, a blank, a fraction, and 99999999999, which overflows a 32-bit int, all
// fail.
INSTANTIATE_TEST_SUITE_P(NotDecimalIntegers, TimeoutTextTest,
                         ::testing::Values(TimeoutCase{"Empty", ""}, TimeoutCase{"Letters", "abc"},
                                           TimeoutCase{"TrailingLetter", "12a"},
                                           TimeoutCase{"LeadingBlank", " 5"}, TimeoutCase{"Fraction", "1.5"},
                                           TimeoutCase{"BeyondThirtyTwoBits", "99999999999"}),
                         CaseName());

// A zero timeout is passed to runStarted as is, not replaced by a default.
TEST_F(RunControllerTest, TimeoutOfZeroIsTakenUnchanged)
{
    addRow(source(QStringLiteral("a.html")));
    view.inputs.timeoutText = QStringLiteral("0");
    QList<int> timeouts;
    QObject::connect(run.get(), &RunController::runStarted, [&](int seconds) { timeouts << seconds; });
    ASSERT_TRUE(run->start());
    EXPECT_THAT(timeouts, ElementsAre(0));
    ASSERT_TRUE(waitForRunEnd(*run));
}

TEST_F(RunControllerTest, SameBaseNameWithinOneRunGetsNumberedDocuments)
{
    const QString first = source(QStringLiteral("one/report.html"));
    // Three files with the same base name differ only in folder, extension or case. They map to
    // one output name, which the later files number as report (2) and report (3).
    const QString second = source(QStringLiteral("two/report.htm"));
    const QString third = source(QStringLiteral("three/report.HTML"));
    for (const QString &path : {first, second, third})
        addRow(path);
    {
        // A report.doc left from before this run is overwritten by the first file rather than
        // skipped. The numbering therefore starts at (2) for the second file.
        QFile old(outDir + QStringLiteral("report.doc"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("from an earlier day");
    }
    // The blanks around the output folder are trimmed before the folder is used.
    view.inputs.outputFolder = QStringLiteral("  ") + outDir + QStringLiteral("  ");

    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));

    EXPECT_THAT(statuses(), ElementsAre(Succeeded, Succeeded, Succeeded));
    EXPECT_THAT(readAll(outDir + QStringLiteral("report.doc")).toStdString(), HasSubstr(first.toStdString()));
    EXPECT_THAT(readAll(outDir + QStringLiteral("report (2).doc")).toStdString(),
                HasSubstr(second.toStdString()));
    EXPECT_THAT(readAll(outDir + QStringLiteral("report (3).doc")).toStdString(),
                HasSubstr(third.toStdString()));

    // A later run replaces its own earlier documents instead of numbering on.
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(waitForRunEnd(*run));
    // Three files after the second run means the numbered names were reused, not extended to (4)
    // and beyond.
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files).size(), 3);
}

} // namespace
