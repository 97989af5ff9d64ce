// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The batch command's pool over the real engine. Every test uses one private program folder and a
// private cache folder, so its engine slots (and their profiles, prepared by the first test) are its own.
#include "cli/BatchCommand.h"
#include "platform/ProcessList.h"
#include "platform/word/EngineIdentity.h"
#include "platform/word/EngineProcess.h"
#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "run/OwnEngineSlots.h"
#include "run/RunController.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"
#include "tests/support/RecordingRunView.h"
#include "tests/support/RunWaiting.h"
#include "tests/support/SandboxEngineSlots.h"
#include "tests/support/ThreePages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const QStringList Pages{QStringLiteral("links-and-fields.html"), QStringLiteral("relative-image.html"),
                        QStringLiteral("gbk-no-charset.html"), QStringLiteral("links-in-table.html")};

class BatchEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_root = new QTemporaryDir;
        // Engine profiles live under the cache folder; this one is the suite's alone.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(s_root->filePath(QStringLiteral("cache"))));
        QDir().mkpath(s_root->filePath(QStringLiteral("program")));
        s_programDir = s_root->filePath(QStringLiteral("program")) + QLatin1Char('/');
        // A copy of the program in the private folder derives its engine identities from that folder.
        const QString program = s_programDir + QStringLiteral("quillmaker-batch");
        QFile::copy(QStringLiteral(QM_BATCH_PROGRAM), program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static void TearDownTestSuite()
    {
        for (const pid_t pid : enginesOfTheSuite())
            ::kill(pid, SIGKILL);
        delete s_root;
        s_root = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The pages with the pictures they link to, and an advertisement with a link.
        QDir().mkpath(path(QStringLiteral("in/images")));
        for (const QString &page : Pages)
            QFile::copy(htmlFixture(page), path(QStringLiteral("in/") + page));
        QFile::copy(htmlFixture(QStringLiteral("images/red-square.png")),
                    path(QStringLiteral("in/images/red-square.png")));
        QFile ad(path(QStringLiteral("ad.html")));
        ASSERT_TRUE(ad.open(QIODevice::WriteOnly));
        ad.write("<p>广告 <a href=\"http://example.invalid/ad\">ad link text</a></p>");
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Runs the batch command in this process over the input folder into out/<name>; the exit code.
    int runInProcess(const QString &name, const QStringList &options)
    {
        QDir().mkpath(path(QStringLiteral("out/") + name));
        OwnEngineSlots engineSlots = OwnEngineSlots::forBatch(s_programDir);
        QString output;
        QTextStream out(&output);
        QTextStream err(&output);
        BatchCommand command(engineSlots, s_programDir, out, err);
        const int code = command.run(QStringList{QStringLiteral("--out"), path(QStringLiteral("out/") + name),
                                                 QStringLiteral("--ad-file"), path(QStringLiteral("ad.html")),
                                                 QStringLiteral("--ad-head"), QStringLiteral("--ad-tail")} +
                                     options + QStringList{path(QStringLiteral("in"))});
        EXPECT_EQ(code, 0) << output.toStdString();
        return code;
    }

    // The engine processes of this suite's program folder, whatever their slot.
    static QList<pid_t> enginesOfTheSuite()
    {
        return ProcessList().find(QStringLiteral("soffice.bin"),
                                  QUrl::fromLocalFile(s_root->filePath(QStringLiteral("cache"))).toString());
    }

    static QString programPath() { return s_programDir + QStringLiteral("quillmaker-batch"); }

    static QTemporaryDir *s_root;
    static QString s_programDir;
    QTemporaryDir m_dir;
};

QTemporaryDir *BatchEngineTest::s_root = nullptr;
QString BatchEngineTest::s_programDir;

QString unzipped(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    unzip.waitForFinished(60000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

QString zipListing(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    unzip.waitForFinished(60000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST_F(BatchEngineTest, WarmAndSideBySideDocumentsReadBackLikeThoseOfAnEnginePerFile)
{
    ASSERT_EQ(runInProcess(QStringLiteral("per-file"), {QStringLiteral("--jobs"), QStringLiteral("1"),
                                                        QStringLiteral("--engine-per-file")}),
              0);
    ASSERT_EQ(runInProcess(QStringLiteral("warm"), {QStringLiteral("--jobs"), QStringLiteral("2")}), 0);

    for (const QString &page : Pages) {
        const QString document = QFileInfo(page).completeBaseName() + QStringLiteral(".doc");
        const QString perFile = catdocText(path(QStringLiteral("out/per-file/") + document));
        const QString warm = catdocText(path(QStringLiteral("out/warm/") + document));
        EXPECT_FALSE(perFile.trimmed().isEmpty()) << document.toStdString();
        EXPECT_EQ(warm, perFile) << document.toStdString();
        EXPECT_EQ(perFile.count(QStringLiteral("ad link text")), 2) << document.toStdString();
        // The page's links are unlinked; the advertisement goes in after that and keeps its link.
        EXPECT_EQ(warm.count(QStringLiteral("HYPERLINK")), 2) << document.toStdString();
    }
    EXPECT_TRUE(enginesOfTheSuite().isEmpty());
}

TEST_F(BatchEngineTest, Word2007DocumentsCarryTheirTextAndPictures)
{
    ASSERT_EQ(runInProcess(QStringLiteral("docx"), {QStringLiteral("--format"), QStringLiteral("docx")}), 0);

    const QString document = path(QStringLiteral("out/docx/relative-image.docx"));
    EXPECT_EQ(readAll(document).left(4), QByteArray("PK\x03\x04"));
    const QString body = unzipped(document, QStringLiteral("word/document.xml"));
    EXPECT_THAT(body.toStdString(), HasSubstr("Picture follows."));
    EXPECT_THAT(body.toStdString(), HasSubstr("ad link text"));
    EXPECT_THAT(body.toStdString(), ::testing::Not(HasSubstr("example.invalid/picture")));
    EXPECT_THAT(zipListing(document).toStdString(), HasSubstr("word/media/"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/docx/relative-image.doc"))));
}

// The engine dies during the large file: that file fails, and the next one gets a fresh engine.
TEST_F(BatchEngineTest, AnEngineKilledMidFileIsReplacedAndTheNextFileConverts)
{
    QFile large(path(QStringLiteral("large.html")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("<html><body>");
    for (int block = 0; block < 40000; ++block)
        large.write(
            "<p>Ordinary text with <a href=\"http://example.invalid/a\">a link</a> and 中文文字.</p>\n");
    large.write("</body></html>");
    large.close();
    FileListModel model;
    FileListFill::addChosenFile(model, path(QStringLiteral("large.html")), QStringLiteral("."));
    FileListFill::addChosenFile(model, path(QStringLiteral("in/relative-image.html")), QStringLiteral("."));
    RecordingRunView view;
    view.inputs.outputFolder = path(QStringLiteral("out/"));
    view.inputs.timeoutText = QStringLiteral("180");
    QDir().mkpath(path(QStringLiteral("out")));
    OwnEngineSlots engineSlots = OwnEngineSlots::forBatch(s_programDir);
    RunController run(model, engineSlots, view, s_programDir);
    const EngineIdentity identity = EngineIdentity::forProgramFolder(s_programDir, 1);

    // Stopped first, so the call into it is certainly pending when it is killed.
    QObject::connect(&model, &FileListModel::dataChanged, [&](const QModelIndex &cell) {
        if (cell.row() != 0 || model.row(0).outcome != JobOutcome::Running)
            return;
        QTimer::singleShot(300ms, [&identity] {
            for (const pid_t pid : EngineProcess::find(identity))
                ::kill(pid, SIGSTOP);
        });
        QTimer::singleShot(800ms, [&identity] {
            for (const pid_t pid : EngineProcess::find(identity))
                ::kill(pid, SIGKILL);
        });
    });
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(waitForRunEnd(run));

    EXPECT_EQ(model.row(0).outcome, JobOutcome::Failed);
    EXPECT_EQ(model.row(1).outcome, JobOutcome::Converted);
    EXPECT_THAT(catdocText(path(QStringLiteral("out/relative-image.doc"))).toStdString(),
                HasSubstr("Picture follows."));
    EXPECT_TRUE(EngineProcess::find(identity).isEmpty());
}

TEST_F(BatchEngineTest, AnInterruptLeavesNoEngineAndPrintsTheSummary)
{
    QStringList files;
    for (int copy = 0; copy < 12; ++copy) {
        const QString name = path(QStringLiteral("many/page-%1.html").arg(copy));
        QDir().mkpath(path(QStringLiteral("many")));
        QFile::copy(htmlFixture(QStringLiteral("links-and-fields.html")), name);
        files.append(name);
    }
    QDir().mkpath(path(QStringLiteral("out")));
    QProcess batch;
    batch.start(programPath(), QStringList{QStringLiteral("--out"), path(QStringLiteral("out")),
                                           QStringLiteral("--jobs"), QStringLiteral("2")} +
                                   files);
    ASSERT_TRUE(batch.waitForStarted());
    // Interrupted once the first file is through, with the engines warm and files left to start.
    while (batch.state() == QProcess::Running && !batch.canReadLine())
        batch.waitForReadyRead(1000);
    ::kill(static_cast<pid_t>(batch.processId()), SIGINT);
    ASSERT_TRUE(batch.waitForFinished(120000));

    EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(batch.exitCode(), 130);
    const QStringList lines =
        QString::fromUtf8(batch.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_THAT(lines.last().toStdString(), StartsWith("succeeded: "));
    EXPECT_LT(lines.size() - 1, files.size()) << "every file was started despite the interrupt";
    EXPECT_TRUE(enginesOfTheSuite().isEmpty());
}

TEST_F(BatchEngineTest, TwoBatchCommandsStartedAtOnceBothConvertEveryFile)
{
    QProcess first;
    QProcess second;
    for (QProcess *batch : {&first, &second}) {
        const QString out =
            path(batch == &first ? QStringLiteral("out/first") : QStringLiteral("out/second"));
        QDir().mkpath(out);
        batch->start(programPath(), {QStringLiteral("--out"), out, QStringLiteral("--jobs"),
                                     QStringLiteral("2"), path(QStringLiteral("in"))});
    }
    for (QProcess *batch : {&first, &second}) {
        ASSERT_TRUE(batch->waitForFinished(180000));
        EXPECT_EQ(batch->exitCode(), 0) << batch->readAllStandardError().toStdString();
        EXPECT_THAT(batch->readAllStandardOutput().toStdString(),
                    HasSubstr(QStringLiteral("succeeded: %1, failed: 0").arg(Pages.size()).toStdString()));
    }
    for (const QString &run : {QStringLiteral("first"), QStringLiteral("second")}) {
        for (const QString &page : Pages) {
            const QString document =
                path(QStringLiteral("out/%1/%2.doc").arg(run, QFileInfo(page).completeBaseName()));
            EXPECT_EQ(readAll(document).left(8), QByteArray::fromHex("d0cf11e0a1b11ae1"))
                << document.toStdString();
            EXPECT_FALSE(catdocText(document).trimmed().isEmpty()) << document.toStdString();
        }
    }
    EXPECT_TRUE(enginesOfTheSuite().isEmpty());
}

// The command in this process over the window's three pages, with a sandbox engine as its one slot.
TEST(BatchFolderTest, ConvertsAFolderAndDeletesTheSources)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inDir = dir.filePath(QStringLiteral("in")) + QLatin1Char('/');
    const QString outDir = dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(inDir) && QDir().mkpath(outDir));
    ThreePages::copyInto(inDir);
    EngineSandbox sandbox;
    SandboxEngineSlots engineSlot(sandbox.identity());
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    BatchCommand command(engineSlot, dir.path() + QLatin1Char('/'), outStream, errStream);

    const int exitCode =
        command.run({QStringLiteral("--out"), outDir, QStringLiteral("--delete-source"), inDir});

    EXPECT_EQ(exitCode, 0) << err.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList &pages = ThreePages::Names;
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           inDir + pages[0] + "\t转换成功！", inDir + pages[1] + "\t转换成功！",
                           inDir + pages[2] + "\t转换成功！", "succeeded: 3, failed: 0"));
    EXPECT_EQ(lines.value(3), QStringLiteral("succeeded: 3, failed: 0"));
    EXPECT_TRUE(QDir(inDir).isEmpty());
    ThreePages::expectDocuments(outDir);
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty());
}

} // namespace
