// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "cli/ProgressLine.h"
#include "platform/VersionRecord.h"
#include "platform/word/EngineIdentity.h"
#include "run/OwnEngineProcesses.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineLookalike.h"
#include "tests/support/FakeEngineSlots.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// Each test gets a fresh temporary root with out/ and app/ made up front. app/ is the program
// folder handed to BatchCommand, so files the command writes for itself, such as ADSCode.html,
// land there. engine is the first fake engine of engineSlots; tests script its failures through it
// and read its recorded calls.
class BatchTest : public ::testing::Test
{
protected:
    // An ASSERT here stops the test before any run can write outside a valid temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        QDir().mkpath(root + QStringLiteral("/out"));
        QDir().mkpath(root + QStringLiteral("/app"));
    }

    // Creates every missing parent first: "in/deeper/two.htm" cuts to root/in/deeper. EXPECT
    // rather than ASSERT, since gtest's ASSERT macros only work in functions returning void.
    QString file(const QString &relativePath, const QByteArray &content = "<p>text</p>")
    {
        const QString path = root + QLatin1Char('/') + relativePath;
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // Runs the command; prepare, when given, gets the command before its run (to set its input, or
    // to schedule an interrupt).
    int runBatch(const QStringList &arguments, const std::function<void(BatchCommand &)> &prepare = {})
    {
        // Both streams write into m_out and m_err and are destroyed when runBatch returns, so the
        // texts are complete afterwards. They accumulate across runs until a test clears them.
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        // The trailing '/' matches the program-folder form that ProgramFiles expects.
        BatchCommand command(engineSlots, root + QStringLiteral("/app/"), out, err);
        if (prepare)
            prepare(command);
        return command.run(arguments);
    }

    // Empty lines are skipped. A path containing a line break would show up here as two lines.
    QStringList outLines() const { return m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    QTemporaryDir m_dir;
    QString root;
    FakeEngineSlots engineSlots;
    // Bound after engineSlots because members initialise in declaration order; swapping the two
    // declarations would bind to an unconstructed object.
    FakeWordEngine &engine = engineSlots.engines[0];
    QString m_out;
    QString m_err;
};

// One parse-only case. problem is a substring the rejection message must contain.
struct ArgumentCase
{
    const char *name;
    QStringList arguments; // "ROOT" stands for the test's temporary folder
    const char *problem;   // empty: the arguments are accepted
};

class BatchArgumentTest : public BatchTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

// Only BatchOptions::parse runs here; no engine or file is touched.
TEST_P(BatchArgumentTest, ParsesOrExplains)
{
    QStringList arguments = GetParam().arguments;
    // Replaces inside each argument, so "--out=ROOT/out" is covered too.
    arguments.replaceInStrings(QStringLiteral("ROOT"), root);
    const auto parsed = BatchOptions::parse(arguments);
    const QString problem = QString::fromUtf8(GetParam().problem);
    if (problem.isEmpty()) {
        // On an unexpected rejection, the parser's message is printed with the failure.
        ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed)) << std::get<QString>(parsed).toStdString();
    } else {
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        EXPECT_THAT(std::get<QString>(parsed).toStdString(), HasSubstr(problem.toStdString()));
    }
}

// "Minimal" passes although ROOT/in was never created, while "OutIsNoFolder" fails: parsing checks
// the output folder but not the input paths. 99999999999 is beyond 32 bits, so it is rejected as
// no whole number.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BatchArgumentTest,
    ::testing::Values(
        ArgumentCase{"Minimal", {"--out", "ROOT/out", "ROOT/in"}, ""},
        ArgumentCase{"Everything",
                     {"--out=ROOT/out", "--timeout", "0", "--ad-file", "ROOT/ad.html", "--ad-head",
                      "--ad-tail", "--delete-source", "a.html", "b"},
                     ""},
        ArgumentCase{"VersionNeedsNothingElse", {"--version"}, ""},
        ArgumentCase{"MissingOut", {"ROOT/in"}, "--out DIR is required"},
        ArgumentCase{"OutIsNoFolder", {"--out", "ROOT/absent", "ROOT/in"}, "does not exist"},
        ArgumentCase{"OutWithoutValue", {"--out"}, "Missing value after '--out'"},
        ArgumentCase{"TimeoutNotANumber", {"--out", "ROOT/out", "--timeout", "soon", "x"}, "not 'soon'"},
        ArgumentCase{"NegativeTimeout", {"--out", "ROOT/out", "--timeout", "-1", "x"}, "not '-1'"},
        ArgumentCase{
            "TimeoutBeyondRange", {"--out", "ROOT/out", "--timeout", "99999999999", "x"}, "whole number"},
        ArgumentCase{"PositionWithoutAdFile", {"--out", "ROOT/out", "--ad-head", "x"}, "need --ad-file"},
        ArgumentCase{
            "AdFileWithoutPosition", {"--out", "ROOT/out", "--ad-file", "ad.html", "x"}, "needs --ad-head"},
        ArgumentCase{"NoPath", {"--out", "ROOT/out"}, "at least one HTML file or folder"},
        ArgumentCase{"UnknownOption", {"--out", "ROOT/out", "--fast", "x"}, "Unknown option 'fast'"},
        ArgumentCase{"PoolOptions",
                     {"--out", "ROOT/out", "--jobs", "3", "--recycle", "50", "--engine-per-file", "--format",
                      "docx", "--quiet", "-0", "-"},
                     ""},
        ArgumentCase{"NullShortForm", {"--out", "ROOT/out", "--null", "-"}, ""},
        ArgumentCase{
            "UnknownFormat", {"--out", "ROOT/out", "--format", "rtf", "x"}, "doc or docx, not 'rtf'"},
        ArgumentCase{"NoJobs", {"--out", "ROOT/out", "--jobs", "0", "x"}, "--jobs needs a whole number"},
        ArgumentCase{"RecycleNotANumber", {"--out", "ROOT/out", "--recycle", "often", "x"}, "not 'often'"},
        ArgumentCase{"NullWithoutStandardInput", {"--out", "ROOT/out", "-0", "x"}, "needs the path '-'"}),
    CaseName());

// The output folder is kept as written, trailing '/' included. --ad-tail alone leaves adHead
// false, and paths keep command-line order.
TEST_F(BatchTest, OptionsCarryTheirValues)
{
    const auto parsed = BatchOptions::parse({QStringLiteral("--out"), root + QStringLiteral("/out/"),
                                             QStringLiteral("--timeout"), QStringLiteral("30"),
                                             QStringLiteral("--ad-file"), QStringLiteral("ad.html"),
                                             QStringLiteral("--ad-tail"), QStringLiteral("--delete-source"),
                                             QStringLiteral("one"), QStringLiteral("two")});
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    const BatchOptions &options = std::get<BatchOptions>(parsed);
    EXPECT_EQ(options.outputFolder, root + QStringLiteral("/out/"));
    EXPECT_EQ(options.timeoutText, QStringLiteral("30"));
    EXPECT_EQ(options.adFile, QStringLiteral("ad.html"));
    EXPECT_FALSE(options.adHead);
    EXPECT_TRUE(options.adTail);
    EXPECT_TRUE(options.deleteSource);
    EXPECT_THAT(options.paths, ElementsAre("one", "two"));
}

// Exit code 2 means an argument error; the usage text follows the problem on stderr. No engine is
// obtained, because parsing fails before the run starts.
TEST_F(BatchTest, WrongArgumentsPrintTheUsageAndExitWithTwo)
{
    EXPECT_EQ(runBatch({QStringLiteral("--timeout"), QStringLiteral("x")}), 2);
    EXPECT_THAT(m_err.toStdString(), HasSubstr("--out DIR is required."));
    EXPECT_THAT(m_err.toStdString(), HasSubstr("Usage: quillmaker-batch --out DIR"));
    EXPECT_TRUE(m_out.isEmpty());
    EXPECT_EQ(engine.count(QStringLiteral("obtain")), 0);
}

// The folder is searched recursively and .htm counts as HTML, while notes.txt is passed over,
// giving 3 files. Documents land flat in out/ with only the extension changed. Line order may
// vary, but the summary always comes last. Without --delete-source the sources stay.
TEST_F(BatchTest, ConvertsFoldersAndFilesAndReportsEachFile)
{
    const QString first = file(QStringLiteral("in/one.html"));
    const QString second = file(QStringLiteral("in/deeper/two.htm"));
    file(QStringLiteral("in/notes.txt"));
    const QString single = file(QStringLiteral("single.html"));

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), root + QStringLiteral("/in"),
                        single}),
              0);

    EXPECT_THAT(outLines(), UnorderedElementsAre(first + "\t转换成功！", second + "\t转换成功！",
                                                 single + "\t转换成功！", "succeeded: 3, failed: 0"));
    EXPECT_EQ(outLines().last(), QStringLiteral("succeeded: 3, failed: 0"));
    EXPECT_TRUE(m_err.isEmpty());
    for (const char *document : {"one.doc", "two.doc", "single.doc"})
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/out/") + QString::fromLatin1(document)))
            << document;
    EXPECT_TRUE(QFile::exists(first));
}

// With one job, files go one at a time, so the scripted insertFile failure hits bad. missing never
// reaches the engine and gets its own message. Any failure makes the exit code 1.
TEST_F(BatchTest, AnyFileNotConvertedMakesTheExitCodeOne)
{
    const QString good = file(QStringLiteral("good.html"));
    const QString bad = file(QStringLiteral("bad.html"));
    const QString missing = root + QStringLiteral("/missing.html");
    engine.failAt(QStringLiteral("insertFile"), 2);

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("--jobs"),
                        QStringLiteral("1"), QStringLiteral("--delete-source"), good, bad, missing}),
              1);

    // --delete-source removes only the converted source; bad keeps its file.
    EXPECT_THAT(outLines(), ElementsAre(good + "\t转换成功！", bad + "\t转换失败！", missing + "\t文件不存在",
                                        "succeeded: 1, failed: 2"));
    EXPECT_FALSE(QFile::exists(good));
    EXPECT_TRUE(QFile::exists(bad));
}

// The lookalike process carries the identity's command-line marker, so OwnEngineProcesses takes it
// for the engine. insertFile blocks until that process ends. The 1-second timeout must kill it
// with SIGKILL, fail hung and let next convert.
TEST_F(BatchTest, TimeoutEndsAHungFileAndTheNextOneConverts)
{
    const EngineIdentity identity(QStringLiteral("qmtest-batch"), root + QStringLiteral("/profile"));
    const EngineLookalike hungEngine(root, {QString::fromUtf8(identity.commandLineMarker())});
    ASSERT_TRUE(hungEngine.started());
    const QString hung = file(QStringLiteral("hung.html"));
    const QString next = file(QStringLiteral("next.html"));
    engine.blockUntilProcessEnds(QStringLiteral("insertFile"), hungEngine.pid(), 1);
    OwnEngineProcesses ownEngine(identity);
    engineSlots.setProcesses(0, ownEngine);

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("--jobs"),
                        QStringLiteral("1"), QStringLiteral("--timeout"), QStringLiteral("1"), hung, next}),
              1);

    EXPECT_EQ(hungEngine.endingSignal(), SIGKILL);
    EXPECT_THAT(outLines(),
                ElementsAre(hung + "\t转换失败！", next + "\t转换成功！", "succeeded: 1, failed: 1"));
}

// The ad file is copied to app/ADSCode.html and inserted from there. With --ad-head, the range is
// set to the document start, and the call the tail position makes is absent.
TEST_F(BatchTest, AdvertisementFileGoesIntoEveryDocument)
{
    const QString page = file(QStringLiteral("page.html"));
    const QString ad = file(QStringLiteral("ad.html"), "<a href=\"https://example.org/\">广告</a>");

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("--ad-file"),
                        ad, QStringLiteral("--ad-head"), page}),
              0);

    const QString snippet = root + QStringLiteral("/app/ADSCode.html");
    EXPECT_TRUE(QFile::exists(snippet));
    EXPECT_THAT(engine.callTexts(), ::testing::Contains("insertFile(" + snippet + ")"));
    EXPECT_THAT(engine.callTexts(), ::testing::Contains("setRange(0,0)"));
    EXPECT_THAT(engine.callTexts(), ::testing::Not(::testing::Contains("endKey(6)")));
}

// Two runs that fail before any file: an empty folder yields nothing to convert, and a failed
// obtain yields no engine. Both exit with 1 and put one message line on stderr.
TEST_F(BatchTest, RunThatCannotStartSaysWhyAndExitsWithOne)
{
    QDir().mkpath(root + QStringLiteral("/empty"));
    EXPECT_EQ(
        runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), root + QStringLiteral("/empty")}),
        1);
    EXPECT_EQ(m_err, QStringLiteral("请导入需要转换的文档！\n"));

    // Cleared so the second comparison sees only the second run's message.
    m_err.clear();
    engine.failObtain();
    EXPECT_EQ(
        runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), file(QStringLiteral("a.html"))}),
        1);
    EXPECT_EQ(m_err, QStringLiteral("打开WORD句柄失败，本程序需要安装Word才可以运行！\n"));
    EXPECT_TRUE(m_out.isEmpty());
}

// Runs the built program itself. A missing option value exits with 2 and prints usage on stderr,
// while --help exits with 0 and prints usage on stdout.
TEST_F(BatchTest, ProgramPrintsUsageOnBadArguments)
{
    QProcess program;
    program.start(QStringLiteral(QM_BATCH_PROGRAM), {QStringLiteral("--out")});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_THAT(QString::fromUtf8(program.readAllStandardError()).toStdString(),
                HasSubstr("Usage: quillmaker-batch"));

    program.start(QStringLiteral(QM_BATCH_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_THAT(QString::fromUtf8(program.readAllStandardOutput()).toStdString(),
                HasSubstr("--delete-source"));
}

// separator is written after each piped path. nulSeparated adds -0, which the command needs to
// read NUL-separated input.
struct PipeCase
{
    const char *name;
    bool nulSeparated;
    char separator;
};

class BatchPipeTest : public BatchTest, public ::testing::WithParamInterface<PipeCase>
{
};

// find ... | quillmaker-batch --out D -   and   find ... -print0 | quillmaker-batch --out D -0 -
TEST_P(BatchPipeTest, PathsFromStandardInputJoinThoseOfTheCommandLine)
{
    const QString named = file(QStringLiteral("named.html"));
    const QString piped = file(QStringLiteral("piped one.html"));
    file(QStringLiteral("folder/inside.htm"));
    // encodeName gives the bytes a shell pipe would carry for these names.
    QByteArray input = QFile::encodeName(piped) + GetParam().separator + GetParam().separator +
                       QFile::encodeName(root + QStringLiteral("/folder")) + GetParam().separator;
    QBuffer in(&input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QStringList arguments{QStringLiteral("--out"),
                          root + QStringLiteral("/out"),
                          QStringLiteral("--jobs"),
                          QStringLiteral("1"),
                          named,
                          QStringLiteral("-")};
    // Prepended to check that -0 may come before the other options.
    if (GetParam().nulSeparated)
        arguments.prepend(QStringLiteral("-0"));

    EXPECT_EQ(runBatch(arguments, [&in](BatchCommand &command) { command.setInput(&in); }), 0);

    EXPECT_EQ(outLines().last(), QStringLiteral("succeeded: 3, failed: 0"));
    for (const char *document : {"named.doc", "piped one.doc", "inside.doc"})
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/out/") + QString::fromLatin1(document)))
            << document;
}

INSTANTIATE_TEST_SUITE_P(Pipe, BatchPipeTest,
                         ::testing::Values(PipeCase{"OnePerLine", false, '\n'},
                                           PipeCase{"NulSeparated", true, '\0'}),
                         CaseName());

// Only a NUL-separated list can carry a name with a line break. The output document keeps the
// break in its name.
TEST_F(BatchTest, AFileNameWithALineBreakPassesOnlyNulSeparated)
{
    const QString odd = file(QStringLiteral("two\nlines.html"));
    QByteArray input = QFile::encodeName(odd) + '\0';
    QBuffer in(&input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("-0"),
                        QStringLiteral("-")},
                       [&in](BatchCommand &command) { command.setInput(&in); }),
              0);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/out/two\nlines.doc")));
}

// --jobs 1 --engine-per-file is the window's former run: the list's order and an engine quit after every
// file. Without --engine-per-file the largest file starts first and one warm engine serves both.
TEST_F(BatchTest, EnginePerFileWithOneJobKeepsTheOneAtATimeRun)
{
    const QString small = file(QStringLiteral("small.html"), "<p>s</p>");
    const QString large = file(QStringLiteral("large.html"), QByteArray(4000, 'x'));
    const QStringList common{QStringLiteral("--out"),
                             root + QStringLiteral("/out"),
                             QStringLiteral("--jobs"),
                             QStringLiteral("1"),
                             small,
                             large};
    const auto inserts = [this] {
        QStringList paths;
        for (const FakeWordCall &call : engine.calls()) {
            if (call.operation == QLatin1String("insertFile"))
                paths.append(call.argument);
        }
        return paths;
    };

    EXPECT_EQ(runBatch(common + QStringList{QStringLiteral("--engine-per-file")}), 0);
    EXPECT_THAT(inserts(), ElementsAre(small, large));
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 2);

    // Clears the recorded calls, so inserts() and count() see only the second run.
    engine.reset();
    EXPECT_EQ(runBatch(common), 0);
    EXPECT_THAT(inserts(), ElementsAre(large, small));
    EXPECT_EQ(engine.count(QStringLiteral("quit")), 1);
}

// The same page twice gives "page (2).docx" for the second document. "PK\x03\x04" is the ZIP
// header that every .docx starts with, and no .doc is written.
TEST_F(BatchTest, Word2007FormatWritesDocxNamedDocuments)
{
    const QString page = file(QStringLiteral("page.html"));
    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("--format"),
                        QStringLiteral("docx"), page, page}),
              0);
    for (const char *document : {"page.docx", "page (2).docx"}) {
        QFile saved(root + QStringLiteral("/out/") + QString::fromLatin1(document));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << document;
        EXPECT_EQ(saved.read(4), QByteArray("PK\x03\x04")) << document;
    }
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/out/page.doc")));
}

// By default no progress is written, so stderr stays empty. "\r\x1b[K" returns to the line start
// and erases to its end. Ending with it clears the last progress line from the terminal.
TEST_F(BatchTest, ProgressLineOnlyOnATerminalAndQuietDropsTheFileLines)
{
    const QString page = file(QStringLiteral("page.html"));
    const QStringList arguments{QStringLiteral("--out"), root + QStringLiteral("/out"), page};

    EXPECT_EQ(runBatch(arguments), 0);
    EXPECT_TRUE(m_err.isEmpty());

    m_out.clear();
    EXPECT_EQ(runBatch(arguments, [](BatchCommand &command) { command.setProgressShown(true); }), 0);
    EXPECT_THAT(m_err.toStdString(), HasSubstr("\r\x1b[K1/1 files"));
    EXPECT_TRUE(m_err.endsWith(QStringLiteral("\r\x1b[K"))) << "the progress line is left on the terminal";
    EXPECT_THAT(outLines(), ElementsAre(page + "\t转换成功！", "succeeded: 1, failed: 0"));

    // --quiet drops the per-file lines, but the summary stays.
    m_out.clear();
    EXPECT_EQ(runBatch(arguments + QStringList{QStringLiteral("--quiet")}), 0);
    EXPECT_THAT(outLines(), ElementsAre("succeeded: 1, failed: 0"));
}

// exitCode is 128 plus the signal number, the shell convention: 130 for SIGINT, 143 for SIGTERM.
struct InterruptCase
{
    const char *name;
    int signal;
    int exitCode;
};

class BatchInterruptTest : public BatchTest, public ::testing::WithParamInterface<InterruptCase>
{
};

// The file under way outlives the interrupt's bound, so its engine is ended; the files not started
// count as not converted.
TEST_P(BatchInterruptTest, StartsNoFurtherFileEndsTheRunningEngineAndPrintsTheSummary)
{
    const EngineIdentity identity(QStringLiteral("qmtest-interrupt"), root + QStringLiteral("/profile"));
    const EngineLookalike runningEngine(root, {QString::fromUtf8(identity.commandLineMarker())});
    ASSERT_TRUE(runningEngine.started());
    OwnEngineProcesses ownEngine(identity);
    engineSlots.setProcesses(0, ownEngine);
    QStringList arguments{QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("--jobs"),
                          QStringLiteral("1")};
    for (int i = 0; i < 3; ++i)
        arguments.append(file(QStringLiteral("f%1.html").arg(i)));
    engine.blockUntilProcessEnds(QStringLiteral("insertFile"), runningEngine.pid());

    const int signal = GetParam().signal;
    EXPECT_EQ(runBatch(arguments,
                       [signal](BatchCommand &command) {
                           command.setInterruptBound(200ms);
                           // The timer fires inside run's event loop. Capturing command by
                           // reference holds because run has not returned yet.
                           QTimer::singleShot(100ms, [&command, signal] { command.interrupt(signal); });
                       }),
              GetParam().exitCode);

    EXPECT_EQ(runningEngine.endingSignal(), SIGKILL);
    EXPECT_EQ(engine.count(QStringLiteral("insertFile")), 1);
    EXPECT_EQ(outLines().size(), 2);
    EXPECT_EQ(outLines().last(), QStringLiteral("succeeded: 0, failed: 3"));
}

INSTANTIATE_TEST_SUITE_P(Interrupt, BatchInterruptTest,
                         ::testing::Values(InterruptCase{"CtrlC", SIGINT, 130},
                                           InterruptCase{"Terminate", SIGTERM, 143}),
                         CaseName());

// The expected text for done of total files after seconds. The rate and time left appear only once
// a file is done and time has passed.
struct ProgressCase
{
    const char *name;
    int done;
    int total;
    double seconds;
    const char *text;
};

class ProgressLineTest : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(ProgressLineTest, ShowsCountRateAndTimeLeft)
{
    EXPECT_EQ(ProgressLine::text(GetParam().done, GetParam().total, GetParam().seconds),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressLineTest,
    ::testing::Values(ProgressCase{"NothingDoneYet", 0, 60, 4.0, "0/60 files"},
                      ProgressCase{"NoTimeElapsed", 3, 60, 0.0, "3/60 files"},
                      ProgressCase{"SecondsLeftPadded", 12, 60, 5.0, "12/60 files, 2.4 files/s, 0:20 left"},
                      ProgressCase{"PartSecondsRoundUp", 2, 5, 3.0, "2/5 files, 0.7 files/s, 0:05 left"},
                      ProgressCase{"MinutesLeft", 1, 1000, 1.0, "1/1000 files, 1.0 files/s, 16:39 left"},
                      ProgressCase{"Finished", 60, 60, 30.0, "60/60 files, 2.0 files/s, 0:00 left"}),
    CaseName());

// The version printed must be the one in the program's version record, starting with the project
// version. --version ignores the path given after it and writes nothing to stderr.
TEST_F(BatchTest, ProgramPrintsTheFileVersionOfItsVersionRecord)
{
    const QString version = readFileVersionText(QStringLiteral(QM_BATCH_PROGRAM));
    EXPECT_TRUE(version.startsWith(QStringLiteral(QM_PROJECT_VERSION))) << version.toStdString();
    QProcess program;
    program.start(QStringLiteral(QM_BATCH_PROGRAM),
                  {QStringLiteral("--version"), QStringLiteral("ignored.html")});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()),
              QStringLiteral("quillmaker-batch %1\n").arg(version));
    EXPECT_TRUE(program.readAllStandardError().isEmpty());
}

} // namespace
