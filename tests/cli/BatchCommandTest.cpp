// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "platform/VersionRecord.h"
#include "platform/word/EngineIdentity.h"
#include "run/OwnEngineProcesses.h"
#include "tests/run/EngineLookalike.h"
#include "tests/run/RecordingProcesses.h"
#include "tests/support/FakeWordEngine.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

class BatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        QDir().mkpath(root + QStringLiteral("/out"));
        QDir().mkpath(root + QStringLiteral("/app"));
    }

    QString file(const QString &relativePath, const QByteArray &content = "<p>text</p>")
    {
        const QString path = root + QLatin1Char('/') + relativePath;
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    int runBatch(const QStringList &arguments) { return runBatch(arguments, processes); }

    int runBatch(const QStringList &arguments, WordProcesses &engineProcesses)
    {
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        BatchCommand command(engine, engineProcesses, root + QStringLiteral("/app/"), out, err);
        return command.run(arguments);
    }

    QStringList outLines() const { return m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    QTemporaryDir m_dir;
    QString root;
    FakeWordEngine engine;
    RecordingProcesses processes;
    QString m_out;
    QString m_err;
};

struct ArgumentCase
{
    const char *name;
    QStringList arguments; // "ROOT" stands for the test's temporary folder
    const char *problem;   // empty: the arguments are accepted
};

class BatchArgumentTest : public BatchTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

TEST_P(BatchArgumentTest, ParsesOrExplains)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("ROOT"), root);
    const auto parsed = BatchOptions::parse(arguments);
    const QString problem = QString::fromUtf8(GetParam().problem);
    if (problem.isEmpty()) {
        ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed)) << std::get<QString>(parsed).toStdString();
    } else {
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        EXPECT_THAT(std::get<QString>(parsed).toStdString(), HasSubstr(problem.toStdString()));
    }
}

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
        ArgumentCase{"UnknownOption", {"--out", "ROOT/out", "--fast", "x"}, "Unknown option 'fast'"}),
    [](const ::testing::TestParamInfo<ArgumentCase> &row) { return std::string(row.param.name); });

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

TEST_F(BatchTest, WrongArgumentsPrintTheUsageAndExitWithTwo)
{
    EXPECT_EQ(runBatch({QStringLiteral("--timeout"), QStringLiteral("x")}), 2);
    EXPECT_THAT(m_err.toStdString(), HasSubstr("--out DIR is required."));
    EXPECT_THAT(m_err.toStdString(), HasSubstr("Usage: quillmaker-batch --out DIR"));
    EXPECT_TRUE(m_out.isEmpty());
    EXPECT_EQ(engine.count(QStringLiteral("obtain")), 0);
}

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

TEST_F(BatchTest, AnyFileNotConvertedMakesTheExitCodeOne)
{
    const QString good = file(QStringLiteral("good.html"));
    const QString bad = file(QStringLiteral("bad.html"));
    const QString missing = root + QStringLiteral("/missing.html");
    engine.failAt(QStringLiteral("insertFile"), 2);

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"),
                        QStringLiteral("--delete-source"), good, bad, missing}),
              1);

    EXPECT_THAT(outLines(), ElementsAre(good + "\t转换成功！", bad + "\t转换失败！", missing + "\t文件不存在",
                                        "succeeded: 1, failed: 2"));
    EXPECT_FALSE(QFile::exists(good));
    EXPECT_TRUE(QFile::exists(bad));
}

TEST_F(BatchTest, TimeoutEndsAHungFileAndTheNextOneConverts)
{
    const EngineIdentity identity(QStringLiteral("qmtest-batch"), root + QStringLiteral("/profile"));
    const EngineLookalike hungEngine(root, {QString::fromUtf8(identity.commandLineMarker())});
    ASSERT_TRUE(hungEngine.started());
    const QString hung = file(QStringLiteral("hung.html"));
    const QString next = file(QStringLiteral("next.html"));
    engine.blockUntilProcessEnds(QStringLiteral("insertFile"), hungEngine.pid(), 1);
    OwnEngineProcesses ownEngine(identity);

    EXPECT_EQ(runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), QStringLiteral("--timeout"),
                        QStringLiteral("1"), hung, next},
                       ownEngine),
              1);

    EXPECT_EQ(hungEngine.endingSignal(), SIGKILL);
    EXPECT_THAT(outLines(),
                ElementsAre(hung + "\t转换失败！", next + "\t转换成功！", "succeeded: 1, failed: 1"));
}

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

TEST_F(BatchTest, RunThatCannotStartSaysWhyAndExitsWithOne)
{
    QDir().mkpath(root + QStringLiteral("/empty"));
    EXPECT_EQ(
        runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), root + QStringLiteral("/empty")}),
        1);
    EXPECT_EQ(m_err, QStringLiteral("请导入需要转换的文档！\n"));

    m_err.clear();
    engine.failObtain();
    EXPECT_EQ(
        runBatch({QStringLiteral("--out"), root + QStringLiteral("/out"), file(QStringLiteral("a.html"))}),
        1);
    EXPECT_EQ(m_err, QStringLiteral("打开WORD句柄失败，本程序需要安装Word才可以运行！\n"));
    EXPECT_TRUE(m_out.isEmpty());
}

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
