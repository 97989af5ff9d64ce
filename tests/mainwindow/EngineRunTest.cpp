// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "BatchCommand.h"
#include "EngineSandbox.h"
#include "QtPrinters.h"
#include "RecordingDialogs.h"
#include "RecordingShell.h"
#include "RunWaiting.h"
#include "TForm1.h"
#include "UnoWordEngine.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

const QByteArray DocSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");
const QStringList Pages = {QStringLiteral("plain-paragraph.html"), QStringLiteral("chinese-heading.htm"),
                           QStringLiteral("link-in-list.HTML")};

// Each test runs its own engine (sandbox identity) on copies of the three pages.
class EngineRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        inDir = m_dir.path() + QStringLiteral("/in/");
        outDir = m_dir.path() + QStringLiteral("/out/");
        appDir = m_dir.path() + QStringLiteral("/app/");
        for (const QString &folder : {inDir, outDir, appDir})
            ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &page : Pages)
            ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/mainwindow/three-pages/") + page,
                                    inDir + page));
    }

    void expectThreeDocuments()
    {
        const QStringList expected = {QStringLiteral("plain-paragraph.doc"),
                                      QStringLiteral("chinese-heading.doc"),
                                      QStringLiteral("link-in-list.doc")};
        EXPECT_THAT(QDir(outDir).entryList(QDir::Files),
                    UnorderedElementsAre(expected[0], expected[1], expected[2]));
        for (const QString &document : expected)
            EXPECT_TRUE(fileBytes(outDir + document).startsWith(DocSignature)) << document.toStdString();
        EXPECT_THAT(catdocText(outDir + expected[0]).toStdString(), HasSubstr("First page of the batch."));
        EXPECT_THAT(catdocText(outDir + expected[1]).toStdString(), HasSubstr("批量转换测试"));
        const QString third = catdocText(outDir + expected[2]);
        EXPECT_THAT(third.toStdString(), HasSubstr("Third page with a link."));
        EXPECT_THAT(third.toStdString(), ::testing::Not(HasSubstr("HYPERLINK")));
    }

    QTemporaryDir m_dir;
    QString inDir;
    QString outDir;
    QString appDir;
    EngineSandbox sandbox;
};

TEST_F(EngineRunTest, WindowConvertsThreePagesIntoThreeDocuments)
{
    UnoWordEngine engine(sandbox.identity());
    RecordingDialogs dialogs;
    RecordingShell shell;
    FormEnvironment environment;
    environment.engine = &engine;
    environment.dialogs = &dialogs;
    environment.shell = &shell;
    environment.appDir = appDir;
    environment.appVersion = [] { return QStringLiteral("0.0.0.0"); };
    TForm1 form(environment);

    for (const QString &page : Pages)
        dialogs.nextFiles << inDir + page;
    form.btn1Click();
    form.findChild<QLineEdit *>(QStringLiteral("edt1"))->setText(outDir);
    form.findChild<QCheckBox *>(QStringLiteral("chk3"))->setChecked(false);
    form.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
    ASSERT_TRUE(form.runController().isRunning());
    ASSERT_TRUE(waitForRunEnd(form.runController()));

    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form.fileList().row(row).status, QStringLiteral("转换成功！")) << row;
    EXPECT_EQ(form.runController().successCount(), 3);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    expectThreeDocuments();
}

TEST_F(EngineRunTest, BatchCommandConvertsAFolder)
{
    UnoWordEngine engine(sandbox.identity());
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    BatchCommand command(engine, appDir, outStream, errStream);

    const int exitCode = command.run(
        {QStringLiteral("--out"), outDir, QStringLiteral("--delete-source"), m_dir.path() + "/in"});

    EXPECT_EQ(exitCode, 0) << err.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_THAT(lines,
                UnorderedElementsAre(inDir + Pages[0] + "\t转换成功！", inDir + Pages[1] + "\t转换成功！",
                                     inDir + Pages[2] + "\t转换成功！", "succeeded: 3, failed: 0"));
    EXPECT_EQ(lines.value(3), QStringLiteral("succeeded: 3, failed: 0"));
    EXPECT_TRUE(QDir(inDir).isEmpty());
    expectThreeDocuments();
}

} // namespace
