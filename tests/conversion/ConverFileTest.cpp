// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/ConverFile.h"

#include "conversion/JobReporter.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakeWordEngine.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdexcept>
#include <thread>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives ConverFile workers against a FakeWordEngine and a RecordingReporter, each in a fresh
// temporary folder, and checks what they report, which engine calls they make and in what order,
// and what becomes of the source page and the output. WorkerTest builds the job and folders. Its
// run() gives a new worker a recorded pause and hands it to runToEnd, which spins the main event
// loop until the finished handler has run and the worker is gone. expectOrderlyEnd then checks the
// lifecycle rules that every test shares. Parameter tables group the cases by outcome, call order,
// output path, final-name occupant and engine death.
bool onMainThread()
{
    // Compares against the application object's thread, so a QCoreApplication must exist before
    // any report or handler calls this.
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Records what the worker reports, as "kind row [text]" entries, and checks each report's thread.
class RecordingReporter : public JobReporter
{
public:
    void setRowOutcome(int row, JobOutcome outcome) override
    {
        // The entry is noted before the throw, so a test with throwOnStatus set still sees the
        // status that provoked it.
        note(QStringLiteral("status %1 %2").arg(row).arg(statusText(outcome)));
        if (throwOnStatus)
            throw std::runtime_error("reporter failed");
    }
    void jobSucceeded(int row) override { note(QStringLiteral("succeeded %1").arg(row)); }
    void jobFailed(int row) override { note(QStringLiteral("failed %1").arg(row)); }
    QString claimOutputPath(int, const QString &path) override
    {
        note(QStringLiteral("claim"));
        claimedPaths.append(path);
        // Answers the proposed path unchanged unless claimAnswer is set, which lets
        // WorkerOutputPath send both saves to another name.
        return claimAnswer.isEmpty() ? path : claimAnswer;
    }

    // Entries in arrival order, compared as a whole against lists such as kSucceeded.
    QStringList events;
    QStringList claimedPaths;
    QString claimAnswer;
    bool throwOnStatus = false;
    bool allOnMainThread = true;

private:
    void note(const QString &event)
    {
        // Once any report arrives off the main thread this stays false for the rest of the run.
        allOnMainThread = allOnMainThread && onMainThread();
        events.append(event);
    }
};

// What the termination handler saw.
struct RunOutcome
{
    int handlerCalls = 0;
    bool handlerOnMainThread = false;
    // Stays -1 when the handler never runs, so a missing handler call can never equal a real event
    // count.
    qsizetype eventsAtHandler = -1;
    // Read through the QPointer, which becomes null once the worker object is deleted.
    bool aliveInHandler = false;
    bool deletedAfterHandler = false;
};

// Starts the worker with a termination handler attached and runs the main thread's event loop (which
// serves the worker's reports) until the handler has run and the worker has deleted itself.
RunOutcome runToEnd(ConverFile *worker, const RecordingReporter &reporter)
{
    RunOutcome outcome;
    // Observes the worker without owning it, so deletion can be detected both inside the handler
    // and afterwards.
    QPointer<ConverFile> guard(worker);
    QEventLoop loop;
    // Connected before start() so the finished signal cannot be missed; the lambda captures locals
    // by reference, and exec() does not return before it has run.
    QObject::connect(worker, &QThread::finished, &loop, [&] {
        ++outcome.handlerCalls;
        outcome.handlerOnMainThread = onMainThread();
        outcome.eventsAtHandler = reporter.events.size();
        outcome.aliveInHandler = !guard.isNull();
        loop.quit();
    });
    worker->start();
    loop.exec();
    // Deferred deletions are only carried out by DeferredDelete events; flushing them here, after
    // the loop quit, lets deletedAfterHandler show whether deletion was scheduled at all.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    outcome.deletedAfterHandler = guard.isNull();
    return outcome;
}

void expectOrderlyEnd(const RunOutcome &outcome, const RecordingReporter &reporter,
                      const FakeWordEngine &engine)
{
    EXPECT_EQ(outcome.handlerCalls, 1);
    EXPECT_TRUE(outcome.handlerOnMainThread);
    // An event count equal to the one seen in the handler means every queued report was delivered
    // before the handler ran.
    EXPECT_EQ(outcome.eventsAtHandler, reporter.events.size()) << "a report arrived after the handler";
    EXPECT_TRUE(outcome.aliveInHandler);
    EXPECT_TRUE(outcome.deletedAfterHandler);
    EXPECT_TRUE(reporter.allOnMainThread);
    // This runs on the main thread, so its id is the one no engine call may carry.
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const FakeWordCall &call : engine.calls())
        EXPECT_NE(call.thread, mainThread) << call.text().toStdString() << " made on the main thread";
}

// A job over a private copy of the source page, with output and program folders of its own.
class WorkerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("in")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("app")));
        // The source is a private copy, so cases that set FDelFile cannot remove the shared test
        // page.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/conversion/simple-page.html"), source()));
        // FName is the listed name that the output name is built from, while FPath is the file
        // actually inserted; Findex 3 is the row every expected event names, as in "succeeded 3".
        job.FName = QStringLiteral("report.html");
        job.FPath = source();
        job.FSize = QStringLiteral("0.16");
        job.Findex = 3;
        // Both folders end in a separator; WorkerOutputPath covers a folder without one.
        job.FSavePath = path(QStringLiteral("out/"));
        job.SSPath = path(QStringLiteral("app/"));
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString source() const { return path(QStringLiteral("in/report.html")); }
    QString output() const { return path(QStringLiteral("out/report.doc")); }
    // The same name WriteAdSnippet writes in the program folder; the advertisement block inserts
    // this file when it exists.
    QString snippet() const { return path(QStringLiteral("app/ADSCode.html")); }

    void writeSnippet() const
    {
        QFile file(snippet());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ends in CRLF, like the bytes AdSnippetBytes produces.
        file.write("<html><head><title>ads</title></head><body>AD</body></html>\r\n");
    }

    void withAds(int head, int tail)
    {
        // Head and tail are place flags: the call-order table shows that only the value 1 turns a
        // place on.
        job.FAddAds = true;
        job.FAdsStr = QStringLiteral("AD");
        job.FAdsIn = head;
        job.FAdsTn = tail;
    }

    // Runs the job on a new worker whose settling pause is recorded in the engine's call list.
    RunOutcome run()
    {
        auto *worker = new ConverFile(job, engine, reporter);
        // The pause is recorded rather than slept, so it appears among the engine calls as
        // pause(100) and costs no time.
        worker->setPause([this](std::chrono::milliseconds pause) {
            engine.record(QStringLiteral("pause"), QString::number(pause.count()));
        });
        return runToEnd(worker, reporter);
    }

    // The expected call list, with {src}, {aside} and {snip} standing for this test's paths.
    QStringList expand(const std::vector<const char *> &calls) const
    {
        // Runs after the job, so {aside} resolves to the first saveAs path the engine actually
        // received.
        QStringList texts;
        for (const char *call : calls)
            texts.append(QString::fromUtf8(call)
                             .replace(QStringLiteral("{src}"), source())
                             .replace(QStringLiteral("{aside}"), savedPath())
                             .replace(QStringLiteral("{snip}"), snippet()));
        return texts;
    }

    // Where the engine was told to save first; empty when it was not.
    QString savedPath() const
    {
        // Takes the first saveAs; a second save, when made, goes to the same path, as
        // WorkerOutputPath checks.
        for (const FakeWordCall &call : engine.calls()) {
            if (call.operation == QStringLiteral("saveAs"))
                return call.argument;
        }
        return {};
    }

    // The entries of the output folder, hidden ones included.
    QStringList outputFolderEntries() const
    {
        // Hidden and system entries are included, so a leftover temporary file or aside folder
        // cannot go unnoticed.
        return QDir(path(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    CvType job;
    FakeWordEngine engine;
    RecordingReporter reporter;

private:
    QTemporaryDir m_dir;
};

// ---- Outcomes: what is reported, what happens to the source and the output, Quit once --------------

struct OutcomeCase
{
    const char *name;
    std::function<void(WorkerTest &)> arrange;
    QStringList events;
    bool sourceKept;
    bool outputWritten;
    // 0 whenever no engine was obtained: bad arguments, a missing file, or a failed obtain.
    int quitCalls;
};

class WorkerOutcome : public WorkerTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

// A failing engine step before or at the first save: the source stays even when deletion was asked.
void failingStep(WorkerTest &t, const char *operation, int nth = 0)
{
    // Deletion is requested so that the case proves a failure keeps the source in spite of it.
    t.job.FDelFile = true;
    t.engine.failAt(QString::fromLatin1(operation), nth);
}

// The output path is claimed just before the first save, so a failure before the save has no claim
// entry and a failure at the save has one.
const QStringList kSucceeded{QStringLiteral("claim"), QStringLiteral("succeeded 3")};
const QStringList kFailedBeforeSave{QStringLiteral("failed 3")};
const QStringList kFailedAtSave{QStringLiteral("claim"), QStringLiteral("failed 3")};
// Bad arguments and a missing file are reported as a row status instead of a failed entry, before
// any engine is obtained.
const QStringList kBadArguments{QStringLiteral("status 3 参数错误")};
const QStringList kNoFile{QStringLiteral("status 3 文件不存在")};

// Failures inside the advertisement block: the job still succeeds and the source goes when asked.
void failingSnippetStep(WorkerTest &t, const char *operation, int nth = 0)
{
    t.job.FDelFile = true;
    // Both places are on and the snippet file exists, so the block runs and each of its steps can
    // be made to fail.
    t.withAds(1, 1);
    t.writeSnippet();
    t.engine.failAt(QString::fromLatin1(operation), nth);
}

TEST_P(WorkerOutcome, ReportsKeepsOrDeletesAndQuitsOnce)
{
    const OutcomeCase &c = GetParam();
    // arrange runs before run(), so it may change the job, the engine's failure plan, or the files
    // on disk.
    c.arrange(*this);
    const RunOutcome outcome = run();

    expectOrderlyEnd(outcome, reporter, engine);
    EXPECT_EQ(reporter.events, c.events);
    EXPECT_EQ(QFile::exists(source()), c.sourceKept);
    EXPECT_EQ(QFile::exists(output()), c.outputWritten);
    // Quit is expected once after any obtained engine, including when an earlier step or quit
    // itself failed.
    EXPECT_EQ(engine.count(QStringLiteral("quit")), c.quitCalls);
    // Nothing but the document is left in the output folder: no save aside that did not count.
    EXPECT_EQ(outputFolderEntries(),
              c.outputWritten ? QStringList{QStringLiteral("report.doc")} : QStringList{});
}

const OutcomeCase kOutcomeCases[] = {
    {"Succeeds", [](WorkerTest &) {}, kSucceeded, true, true, 1},
    {"SucceedsAndDeletesSource", [](WorkerTest &t) { t.job.FDelFile = true; }, kSucceeded, false, true, 1},
    {"SetVisibleFails", [](WorkerTest &t) { failingStep(t, "setVisible"); }, kFailedBeforeSave, true, false,
     1},
    {"AddDocumentFails", [](WorkerTest &t) { failingStep(t, "addDocument"); }, kFailedBeforeSave, true, false,
     1},
    {"InsertFileFails", [](WorkerTest &t) { failingStep(t, "insertFile"); }, kFailedBeforeSave, true, false,
     1},
    {"WholeStoryFails", [](WorkerTest &t) { failingStep(t, "wholeStory"); }, kFailedBeforeSave, true, false,
     1},
    {"UnlinkFieldsFails", [](WorkerTest &t) { failingStep(t, "unlinkFields"); }, kFailedBeforeSave, true,
     false, 1},
    {"SaveAsFails", [](WorkerTest &t) { failingStep(t, "saveAs"); }, kFailedAtSave, true, false, 1},
    {"FailureAndQuitFailureStillReportFailure",
     [](WorkerTest &t) {
         failingStep(t, "insertFile");
         // Both failures are planned on one engine; the expected list shows that the quit failure
         // adds no second report.
         failingStep(t, "quit");
     },
     kFailedBeforeSave, true, false, 1},
    {"QuitFailureIsIgnored", [](WorkerTest &t) { t.engine.failAt("quit"); }, kSucceeded, true, true, 1},
    {"EmptyNameIsBadArguments", [](WorkerTest &t) { t.job.FName.clear(); }, kBadArguments, true, false, 0},
    {"EmptyPathIsBadArguments", [](WorkerTest &t) { t.job.FPath.clear(); }, kBadArguments, true, false, 0},
    {"MissingSourceIsNoFile", [](WorkerTest &t) { t.job.FPath = t.path(QStringLiteral("in/gone.html")); },
     kNoFile, true, false, 0},
    {"FolderIsNoFile", [](WorkerTest &t) { t.job.FPath = t.path(QStringLiteral("in")); }, kNoFile, true,
     false, 0},
    {"DanglingLinkIsNoFile",
     [](WorkerTest &t) {
         const QString link = t.path(QStringLiteral("in/dangling.html"));
         // The link's target never exists, so the path names a file that cannot be opened.
         ASSERT_TRUE(QFile::link(t.path(QStringLiteral("in/gone.html")), link));
         t.job.FPath = link;
     },
     kNoFile, true, false, 0},
    {"LinkToSourceIsFollowed",
     [](WorkerTest &t) {
         const QString link = t.path(QStringLiteral("in/link.html"));
         // The link resolves to the real source, so the job succeeds; the source stays because
         // FDelFile is not set in this case.
         ASSERT_TRUE(QFile::link(t.path(QStringLiteral("in/report.html")), link));
         t.job.FPath = link;
     },
     kSucceeded, true, true, 1},
    {"EngineUnobtainablePostsNothing", [](WorkerTest &t) { t.engine.failObtain(); }, {}, true, false, 0},
    {"SnippetSetRangeFailureIsIgnored", [](WorkerTest &t) { failingSnippetStep(t, "setRange"); }, kSucceeded,
     false, true, 1},
    {"SnippetInsertFailureIsIgnored", [](WorkerTest &t) { failingSnippetStep(t, "insertFile", 2); },
     kSucceeded, false, true, 1},
    {"SnippetEndKeyFailureIsIgnored", [](WorkerTest &t) { failingSnippetStep(t, "endKey"); }, kSucceeded,
     false, true, 1},
    {"SnippetTypeParagraphFailureIsIgnored", [](WorkerTest &t) { failingSnippetStep(t, "typeParagraph", 2); },
     kSucceeded, false, true, 1},
    {"SecondSaveFailureIsIgnored", [](WorkerTest &t) { failingSnippetStep(t, "saveAs", 2); }, kSucceeded,
     false, true, 1},
    // An engine that reports a save it did not make never costs the user the source page.
    {"ClaimedSaveWithoutAFileKeepsSource",
     [](WorkerTest &t) {
         t.job.FDelFile = true;
         // The fake claims success but leaves no file; kFailedAtSave shows the worker does not
         // take the engine's word for the save.
         t.engine.falseSaves(FakeWordEngine::FalseSave::WritesNothing);
     },
     kFailedAtSave, true, false, 1},
    {"ClaimedSaveOfAnEmptyFileKeepsSource",
     [](WorkerTest &t) {
         t.job.FDelFile = true;
         t.engine.falseSaves(FakeWordEngine::FalseSave::WritesEmptyFile);
     },
     kFailedAtSave, true, false, 1},
    {"ClaimedSaveOfANonWordFileKeepsSource",
     [](WorkerTest &t) {
         t.job.FDelFile = true;
         // The source page is written under the output name, so only a check of what the file
         // holds can tell that it is not a document.
         t.engine.falseSaves(FakeWordEngine::FalseSave::WritesTheSourcePage, t.source());
     },
     kFailedAtSave, true, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkerOutcome, ::testing::ValuesIn(kOutcomeCases), CaseName());

// ---- Order of the engine calls, with and without the advertisement ----------------------------------

struct OrderCase
{
    const char *name;
    bool addAds;
    const char *adsText;
    int head;
    int tail;
    bool snippetPresent;
    // Only the calls after the first saveAs differ between rows; the common prefix is built inside
    // the test.
    std::vector<const char *> callsAfterFirstSave;
};

class WorkerCallOrder : public WorkerTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(WorkerCallOrder, FollowsTheJobSteps)
{
    const OrderCase &c = GetParam();
    job.FAddAds = c.addAds;
    job.FAdsStr = QString::fromUtf8(c.adsText);
    job.FAdsIn = c.head;
    job.FAdsTn = c.tail;
    if (c.snippetPresent)
        writeSnippet();

    expectOrderlyEnd(run(), reporter, engine);

    // The same seven opening calls for every row: obtain, hide, new document, insert the source,
    // select all, unlink fields, first save.
    QStringList expected = expand({"obtain()", "setVisible(false)", "addDocument()", "insertFile({src})",
                                   "wholeStory()", "unlinkFields()", "saveAs({aside})"});
    expected += expand(c.callsAfterFirstSave);
    EXPECT_EQ(engine.callTexts(), expected);
    EXPECT_EQ(reporter.events, kSucceeded);
}

// The rows show that the block runs only when FAddAds is on and FAdsStr is not empty. A missing
// snippet file drops the insertFile but keeps the typeParagraph steps. Whenever the block runs,
// even with neither place on, a 100 ms pause and a second save follow.
const OrderCase kOrderCases[] = {
    {"NoAdvertisement", false, "", 1, 1, true, {"quit()"}},
    {"AdvertisementOnButTextEmpty", true, "", 1, 1, true, {"quit()"}},
    {"TextButAdvertisementOff", false, "AD", 1, 1, true, {"quit()"}},
    {"HeadAndTail",
     true,
     "AD",
     1,
     1,
     true,
     {"setRange(0,0)", "insertFile({snip})", "typeParagraph()", "endKey(6)", "typeParagraph()",
      "insertFile({snip})", "typeParagraph()", "pause(100)", "saveAs({aside})", "quit()"}},
    {"HeadAndTailWithoutSnippetFile",
     true,
     "AD",
     1,
     1,
     false,
     {"setRange(0,0)", "typeParagraph()", "endKey(6)", "typeParagraph()", "typeParagraph()", "pause(100)",
      "saveAs({aside})", "quit()"}},
    {"HeadOnly",
     true,
     "AD",
     1,
     0,
     true,
     {"setRange(0,0)", "insertFile({snip})", "typeParagraph()", "pause(100)", "saveAs({aside})", "quit()"}},
    {"TailOnly",
     true,
     "AD",
     0,
     1,
     true,
     {"endKey(6)", "typeParagraph()", "insertFile({snip})", "typeParagraph()", "pause(100)",
      "saveAs({aside})", "quit()"}},
    {"TailOnlyWithoutSnippetFile",
     true,
     "AD",
     0,
     1,
     false,
     {"endKey(6)", "typeParagraph()", "typeParagraph()", "pause(100)", "saveAs({aside})", "quit()"}},
    {"NeitherPlaceStillSavesTwice", true, "AD", 0, 0, true, {"pause(100)", "saveAs({aside})", "quit()"}},
    {"PlaceValuesOtherThanOneCountAsNo",
     true,
     "AD",
     2,
     -1,
     true,
     {"pause(100)", "saveAs({aside})", "quit()"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkerCallOrder, ::testing::ValuesIn(kOrderCases), CaseName());

// ---- Output path ------------------------------------------------------------------------------------

struct PathCase
{
    const char *name;
    const char *savePath; // relative to the test folder; "" stays empty
    const char *listedName;
    const char *expected; // relative to the test folder unless savePath is empty
};

class WorkerOutputPath : public WorkerTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(WorkerOutputPath, IsClaimedThenUsedForBothSaves)
{
    const PathCase &c = GetParam();
    const QString savePath = QString::fromUtf8(c.savePath);
    // An empty folder stays empty instead of becoming the test folder, so the expected claim is
    // then a bare name.
    job.FSavePath = savePath.isEmpty() ? QString() : path(savePath);
    job.FName = QString::fromUtf8(c.listedName);
    // Ads are on so that a second save happens and both saves can be checked against the claimed
    // path.
    withAds(1, 1);
    // The answer differs from every proposed path, so the saves show they use the answer and not
    // the proposal.
    reporter.claimAnswer = path(QStringLiteral("out/claimed.doc"));

    expectOrderlyEnd(run(), reporter, engine);

    const QString expected = savePath.isEmpty() ? QString::fromUtf8(c.expected) : path(c.expected);
    // Exactly one claim per job, carrying the proposed path.
    EXPECT_THAT(reporter.claimedPaths, ElementsAre(expected));
    // Both saves go to the claimed name in a folder aside within the claimed name's folder.
    const QFileInfo aside(savedPath());
    EXPECT_EQ(aside.fileName(), QStringLiteral("claimed.doc"));
    // The aside is one folder deeper than the claimed name: claimed.doc inside a folder that sits
    // inside out.
    EXPECT_EQ(QFileInfo(aside.path()).path(), path(QStringLiteral("out")));
    EXPECT_EQ(engine.callTexts().count(QStringLiteral("saveAs(%1)").arg(savedPath())), 2);
    // Afterwards the document lies at the claimed name, nothing lies at the proposed one, and the
    // aside folder is gone.
    EXPECT_TRUE(QFile::exists(reporter.claimAnswer));
    EXPECT_FALSE(QFile::exists(output()));
    EXPECT_FALSE(aside.dir().exists());
}

// The proposed name is the folder, with a separator added if it lacks one, then the base name and
// .doc. For example, notes.txt has no ht extension and keeps its whole name, giving
// out/notes.txt.doc.
const PathCase kPathCases[] = {
    {"FolderWithSeparator", "out/", "report.html", "out/report.doc"},
    {"FolderWithoutSeparatorGetsOne", "out", "report.html", "out/report.doc"},
    {"EmptyFolderIsAPlainPrefix", "", "report.html", "report.doc"},
    {"UpperCaseExtension", "out/", "Index.HTM", "out/Index.doc"},
    {"NameWithoutHtKeepsItsExtension", "out/", "notes.txt", "out/notes.txt.doc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkerOutputPath, ::testing::ValuesIn(kPathCases), CaseName());

TEST_F(WorkerTest, UnchangedClaimWritesTheOutputFolderDocument)
{
    expectOrderlyEnd(run(), reporter, engine);
    EXPECT_THAT(reporter.claimedPaths, ElementsAre(output()));
    QFile saved(output());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved bytes must contain the source path, which tells this job's document apart from any
    // other file at that name.
    EXPECT_TRUE(saved.readAll().contains(source().toUtf8()));
}

// ---- What lies at the final name before the job -----------------------------------------------------

// An earlier document, a link or a folder at the final name: the engine's save never goes through it, an
// earlier document never counts as this job's save, and the source goes only once the new document
// bears the name.
struct OccupantCase
{
    const char *name;
    std::function<void(WorkerTest &)> arrange;
    // false makes the fake report a save that writes nothing, so any file at the name afterwards
    // must predate the job.
    bool engineSaves;
    QStringList events;
    bool sourceKept;
    // What the final name holds afterwards: this job's document, the earlier one, or the folder.
    enum class Holds { NewDocument, EarlierDocument, Folder } holds;
};

class WorkerFinalName : public WorkerTest, public ::testing::WithParamInterface<OccupantCase>
{
public:
    // A file outside the output folder that a link at the final name points to; its bytes must
    // come through unchanged.
    QString victim() const { return path(QStringLiteral("victim.txt")); }
};

// A fixed binary header plus marker text, so readFile can tell it apart from anything the fake
// saves.
const QByteArray kEarlierDocument = QByteArray::fromHex("D0CF11E0A1B11AE1") + "\nearlier run\n";
const QByteArray kVictimText = "not to be written\n";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable path reads as empty, so comparisons fail instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(WorkerFinalName, IsReplacedOnlyByThisJobsDocument)
{
    const OccupantCase &c = GetParam();
    // Deletion is always requested, so sourceKept shows whether the worker judged this job's own
    // save to be real.
    job.FDelFile = true;
    writeFile(victim(), kVictimText);
    c.arrange(*this);
    if (!c.engineSaves)
        engine.falseSaves(FakeWordEngine::FalseSave::WritesNothing);

    expectOrderlyEnd(run(), reporter, engine);
    EXPECT_EQ(reporter.events, c.events);
    EXPECT_EQ(QFile::exists(source()), c.sourceKept);
    EXPECT_EQ(readFile(victim()), kVictimText) << "written through a link at the final name";
    const QFileInfo finalName(output());
    EXPECT_FALSE(finalName.isSymLink());
    switch (c.holds) {
    case OccupantCase::Holds::NewDocument:
        EXPECT_TRUE(finalName.isFile());
        EXPECT_TRUE(readFile(output()).contains(source().toUtf8()));
        break;
    case OccupantCase::Holds::EarlierDocument:
        EXPECT_EQ(readFile(output()), kEarlierDocument);
        break;
    case OccupantCase::Holds::Folder:
        EXPECT_TRUE(finalName.isDir());
        break;
    }
    // Only report.doc remains, whatever kind of entry it is: no aside folder and no leftover copy.
    EXPECT_EQ(outputFolderEntries(), QStringList{QStringLiteral("report.doc")});
}

// With a folder at the final name the job is reported as failed at the save even though the engine
// saved, and the folder is left in place.
const OccupantCase kOccupantCases[] = {
    {"EarlierDocumentIsReplaced", [](WorkerTest &t) { writeFile(t.output(), kEarlierDocument); }, true,
     kSucceeded, false, OccupantCase::Holds::NewDocument},
    {"EarlierDocumentAndAFailedSaveKeepTheSource",
     [](WorkerTest &t) { writeFile(t.output(), kEarlierDocument); }, false, kFailedAtSave, true,
     OccupantCase::Holds::EarlierDocument},
    {"LinkIsReplacedAndItsTargetUntouched",
     [](WorkerTest &t) { ASSERT_TRUE(QFile::link(t.path(QStringLiteral("victim.txt")), t.output())); }, true,
     kSucceeded, false, OccupantCase::Holds::NewDocument},
    {"DanglingLinkIsReplaced",
     [](WorkerTest &t) { ASSERT_TRUE(QFile::link(t.path(QStringLiteral("gone.txt")), t.output())); }, true,
     kSucceeded, false, OccupantCase::Holds::NewDocument},
    {"FolderStaysAndTheSourceIsKept", [](WorkerTest &t) { ASSERT_TRUE(QDir().mkpath(t.output())); }, true,
     kFailedAtSave, true, OccupantCase::Holds::Folder},
};

// Names each instance from its row's name field.
INSTANTIATE_TEST_SUITE_P(Cases, WorkerFinalName, ::testing::ValuesIn(kOccupantCases),
                         [](const auto &row) { return std::string(row.param.name); });

// ---- Lifecycle --------------------------------------------------------------------------------------

TEST_F(WorkerTest, TerminatedBeforeStartPostsNothingAndTouchesNoEngine)
{
    auto *worker = new ConverFile(job, engine, reporter);
    // Terminate is called before start, and the flag reads true at once.
    worker->Terminate();
    EXPECT_TRUE(worker->Terminated());

    // runToEnd still starts the thread; the body must end without reports or engine calls while
    // the handler and deletion happen as usual.
    expectOrderlyEnd(runToEnd(worker, reporter), reporter, engine);
    EXPECT_THAT(reporter.events, IsEmpty());
    EXPECT_THAT(engine.callTexts(), IsEmpty());
    EXPECT_TRUE(QFile::exists(source()));
}

TEST_F(WorkerTest, HandlerRunsAfterABodyThatEndedByAnEscapedFailure)
{
    job.FName.clear();
    // The empty name produces the bad-arguments status, and the reporter then throws from within
    // the worker's body; one handler call and deletion are still required.
    reporter.throwOnStatus = true;

    expectOrderlyEnd(run(), reporter, engine);
    EXPECT_THAT(reporter.events, ElementsAre("status 3 参数错误"));
}

TEST_F(WorkerTest, JobIsACopyTakenAtConstruction)
{
    auto *worker = new ConverFile(job, engine, reporter);
    // Changes made after construction must not reach the worker: it still reports row 3 and keeps
    // the source.
    job.FDelFile = true;
    job.Findex = 9;

    expectOrderlyEnd(runToEnd(worker, reporter), reporter, engine);
    EXPECT_EQ(reporter.events, kSucceeded);
    EXPECT_TRUE(QFile::exists(source()));
}

// ---- The engine ended from outside during a call ----------------------------------------------------

struct KillCase
{
    const char *name;
    const char *blockedOperation;
    int nthCall;
    QStringList events;
    bool sourceKept;
};

class WorkerEngineEnded : public WorkerTest, public ::testing::WithParamInterface<KillCase>
{
};

TEST_P(WorkerEngineEnded, FailsBeforeTheSaveAndIsIgnoredAfterIt)
{
    const KillCase &c = GetParam();
    QProcess engineProcess;
    // A long sleep gives a live process with a real pid that the fake can wait on and the killer
    // thread can end.
    engineProcess.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(engineProcess.waitForStarted());
    const auto pid = static_cast<pid_t>(engineProcess.processId());
    const QString operation = QString::fromLatin1(c.blockedOperation);
    // The fake blocks in the nth call of this operation until the process ends.
    engine.blockUntilProcessEnds(operation, pid, c.nthCall);
    withAds(1, 1);
    writeSnippet();
    job.FDelFile = true;

    // Ends the process once the worker waits inside the blocked call, like the watchdog would.
    std::atomic_bool stop{false};
    std::thread killer([&] {
        // stop lets the thread give up if the run finishes before the call is reached, and then no
        // kill is sent.
        while (!stop && engine.count(operation) < c.nthCall)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!stop)
            ::kill(pid, SIGKILL);
    });
    const RunOutcome outcome = run();
    // Set only after run() returns, so a killer still waiting for a call that never came exits
    // instead of looping forever.
    stop = true;
    killer.join();
    // Collects the killed process before the next case.
    engineProcess.waitForFinished();

    expectOrderlyEnd(outcome, reporter, engine);
    EXPECT_EQ(reporter.events, c.events);
    EXPECT_EQ(QFile::exists(source()), c.sourceKept);
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 1);
}

// Killing during insertFile or the first save fails the job and keeps the source. Killing during
// the block's first typeParagraph, after the first save, still succeeds and deletes the source.
// Quit is expected exactly once in all three.
const KillCase kKillCases[] = {
    {"DuringInsertFile", "insertFile", 1, {QStringLiteral("failed 3")}, true},
    {"DuringFirstSave", "saveAs", 1, {QStringLiteral("claim"), QStringLiteral("failed 3")}, true},
    {"DuringSnippetBlock", "typeParagraph", 1, kSucceeded, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkerEngineEnded, ::testing::ValuesIn(kKillCases), CaseName());

} // namespace
