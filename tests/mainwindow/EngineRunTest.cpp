// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"
#include "mainwindow/TForm1.h"
#include "platform/word/EngineProcess.h"
#include "platform/word/UnoWordEngine.h"
#include "run/EngineSlotSource.h"
#include "run/OwnEngineProcesses.h"
#include "tests/mainwindow/WindowFixture.h"
#include "tests/run/RunWaiting.h"
#include "tests/support/QtPrinters.h"
#include "tests/word/EngineSandbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

const QByteArray DocSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");
const QStringList Pages = {QStringLiteral("plain-paragraph.html"), QStringLiteral("chinese-heading.htm"),
                           QStringLiteral("link-in-list.HTML")};

// The real engine with a hook that runs on the job's thread just before a file goes in.
class ObservedApplication : public WordApplication
{
public:
    ObservedApplication(std::unique_ptr<WordApplication> app,
                        std::function<void(const QString &)> beforeInsert)
        : m_app(std::move(app)), m_beforeInsert(std::move(beforeInsert))
    {
    }
    void setVisible(bool visible) override { m_app->setVisible(visible); }
    std::unique_ptr<WordDocument> addDocument() override { return m_app->addDocument(); }
    void insertFile(const QString &fileName) override
    {
        m_beforeInsert(fileName);
        m_app->insertFile(fileName);
    }
    void wholeStory() override { m_app->wholeStory(); }
    void unlinkFields() override { m_app->unlinkFields(); }
    void setRange(int start, int end) override { m_app->setRange(start, end); }
    void endKey(int unit) override { m_app->endKey(unit); }
    void typeParagraph() override { m_app->typeParagraph(); }
    void quit() override { m_app->quit(); }

private:
    std::unique_ptr<WordApplication> m_app;
    std::function<void(const QString &)> m_beforeInsert;
};

class ObservedEngine : public WordEngine
{
public:
    ObservedEngine(WordEngine &engine, std::function<void(const QString &)> beforeInsert)
        : m_engine(engine), m_beforeInsert(std::move(beforeInsert))
    {
    }
    std::unique_ptr<WordApplication> obtain() override
    {
        return std::make_unique<ObservedApplication>(m_engine.obtain(), m_beforeInsert);
    }

private:
    WordEngine &m_engine;
    std::function<void(const QString &)> m_beforeInsert;
};

// Each test runs its own engine (sandbox identity) on copies of the three pages.
class EngineRunTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        inDir = m_dir.path() + QStringLiteral("/in/");
        outDir = m_dir.path() + QStringLiteral("/out/");
        appDir = m_dir.path() + QStringLiteral("/app/");
        for (const QString &folder : {inDir, outDir, appDir})
            ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &page : Pages)
            ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/mainwindow/three-pages/") + page,
                                    inDir + page));
        setAppDir(appDir);
        env.engineProcesses = &engineProcesses;
        version = QStringLiteral("0.0.0.0");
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

    QString inDir;
    QString outDir;
    QString appDir;
    EngineSandbox sandbox;
    OwnEngineProcesses engineProcesses{sandbox.identity()};
};

TEST_F(EngineRunTest, WindowConvertsThreePagesIntoThreeDocuments)
{
    UnoWordEngine unoEngine(sandbox.identity());
    env.engine = &unoEngine;

    for (const QString &page : Pages)
        dialogs.nextFiles << inDir + page;
    form().btn1Click();
    child<QLineEdit>("edt1")->setText(outDir);
    child<QCheckBox>("chk3")->setChecked(false);
    child<QPushButton>("btn3")->click();
    ASSERT_TRUE(form().runController().isRunning());
    ASSERT_TRUE(waitForRunEnd(form().runController()));

    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form().fileList().row(row).status(), QStringLiteral("转换成功！")) << row;
    EXPECT_EQ(form().runController().successCount(), 3);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    expectThreeDocuments();
}

TEST_F(EngineRunTest, TimeoutEndsTheEngineOnAHugePageAndTheNextPageConverts)
{
    // About 20 MB of paragraphs: far more than the engine reads in a second.
    const QString hugePage = inDir + QStringLiteral("huge.html");
    QFile huge(hugePage);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n");
    const QByteArray paragraph = "<p>" + QByteArray(93, 'x') + "</p>\n";
    for (int i = 0; i < 20 * 1000 * 1000 / paragraph.size(); ++i)
        huge.write(paragraph);
    huge.write("</body></html>\n");
    huge.close();

    UnoWordEngine realEngine(sandbox.identity());
    // The test is the watchdog's clock: one tick once the huge page is on its way into the engine, so
    // its job is certainly pending when the time is up, and none while the next page converts.
    ObservedEngine observedEngine(realEngine, [this, hugePage](const QString &fileName) {
        if (fileName == hugePage)
            QMetaObject::invokeMethod(m_form.get(), &TForm1::tmr1Timer, Qt::QueuedConnection);
    });
    env.engine = &observedEngine;

    dialogs.nextFiles = {hugePage, inDir + Pages[0]};
    form().btn1Click();
    child<QLineEdit>("edt1")->setText(outDir);
    child<QLineEdit>("edt2")->setText(QStringLiteral("1"));
    child<QCheckBox>("chk3")->setChecked(false);
    child<QPushButton>("btn3")->click();
    ASSERT_TRUE(form().runController().isRunning());
    auto *tmr1 = child<QTimer>("tmr1");
    ASSERT_TRUE(tmr1->isActive());
    tmr1->stop();
    ASSERT_TRUE(waitForRunEnd(form().runController()));

    EXPECT_EQ(form().fileList().row(0).status(), QStringLiteral("转换失败！"));
    EXPECT_EQ(form().fileList().row(1).status(), QStringLiteral("转换成功！"));
    EXPECT_FALSE(QFile::exists(outDir + QStringLiteral("huge.doc")));
    EXPECT_THAT(catdocText(outDir + QStringLiteral("plain-paragraph.doc")).toStdString(),
                HasSubstr("First page of the batch."));
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

// The sandbox's engine as the batch command's one engine slot.
class SandboxSlot : public EngineSlot, public EngineSlotSource
{
public:
    explicit SandboxSlot(const EngineIdentity &identity) : m_engine(identity), m_processes(identity) {}
    WordEngine &engine() override { return m_engine; }
    WordProcesses &processes() override { return m_processes; }
    std::vector<std::unique_ptr<EngineSlot>> claim(int) override
    {
        std::vector<std::unique_ptr<EngineSlot>> claimed;
        claimed.push_back(std::make_unique<SlotReference>(*this));
        return claimed;
    }

private:
    struct SlotReference : EngineSlot
    {
        explicit SlotReference(EngineSlot &slot) : m_slot(slot) {}
        WordEngine &engine() override { return m_slot.engine(); }
        WordProcesses &processes() override { return m_slot.processes(); }
        EngineSlot &m_slot;
    };

    UnoWordEngine m_engine;
    OwnEngineProcesses m_processes;
};

TEST_F(EngineRunTest, BatchCommandConvertsAFolder)
{
    SandboxSlot engineSlot(sandbox.identity());
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    BatchCommand command(engineSlot, appDir, outStream, errStream);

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
