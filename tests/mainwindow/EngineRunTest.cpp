// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The window's run over the real engine: each test runs its own engine (sandbox identity) as the
// window's one slot, on copies of the three pages.
#include "mainwindow/TForm1.h"
#include "platform/word/EngineProcess.h"
#include "tests/mainwindow/WindowFixture.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunWaiting.h"
#include "tests/support/SandboxEngineSlots.h"
#include "tests/support/ThreePages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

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
        ThreePages::copyInto(inDir);
        setAppDir(appDir);
        env.engineSlots = &sandboxSlots;
        version = QStringLiteral("0.0.0.0");
    }

    QString inDir;
    QString outDir;
    QString appDir;
    EngineSandbox sandbox;
    SandboxEngineSlots sandboxSlots{sandbox.identity()};
};

// One engine serves the whole run and is gone when the run has ended.
TEST_F(EngineRunTest, WindowConvertsThreePagesIntoThreeDocumentsWithOneEngine)
{
    // The engine processes as each page goes in; the jobs run one after another.
    QList<QList<pid_t>> enginesAtInsert;
    ObservedEngine observedEngine(sandboxSlots.realEngine(), [&](const QString &) {
        enginesAtInsert.append(EngineProcess::find(sandbox.identity()));
    });
    sandboxSlots.setEngine(observedEngine);

    for (const QString &page : ThreePages::Names)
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
    ThreePages::expectDocuments(outDir);
    ASSERT_EQ(enginesAtInsert.size(), 3);
    EXPECT_FALSE(enginesAtInsert[0].isEmpty());
    EXPECT_EQ(enginesAtInsert[1], enginesAtInsert[0]);
    EXPECT_EQ(enginesAtInsert[2], enginesAtInsert[0]);
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty())
        << "no engine stays while the window is idle";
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

    // The test is the watchdog's clock: one tick once the huge page is on its way into the engine, so
    // its job is certainly pending when the time is up, and none while the next page converts.
    ObservedEngine observedEngine(sandboxSlots.realEngine(), [this, hugePage](const QString &fileName) {
        if (fileName == hugePage)
            QMetaObject::invokeMethod(m_form.get(), &TForm1::tmr1Timer, Qt::QueuedConnection);
    });
    sandboxSlots.setEngine(observedEngine);

    dialogs.nextFiles = {hugePage, inDir + ThreePages::Names[0]};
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

} // namespace
