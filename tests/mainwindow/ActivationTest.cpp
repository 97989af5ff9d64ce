// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/QtDialogs.h"
#include "mainwindow/TForm1.h"
#include "tests/mainwindow/WindowFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Path on the update server that the version check requests; the tests script its reply and count
// the requests made to it.
constexpr char VersionPath[] = "/quillmaker/LastVer.ini";
// Path on the counter server that the usage ping requests; SetUp answers it with an empty OK
// reply, so a ping there gets a successful reply.
constexpr char ScriptPath[] = "/stat.php";
// Bytes handed out by the updaterBytes seam; the yes-answer case checks that the file at
// updaterPath() holds exactly these bytes.
const QByteArray UpdaterBytes = "#!/bin/sh\n# the updater\n";

// Processes events until the condition holds; the bound only keeps a broken test from hanging.
bool processEventsUntil(const std::function<bool()> &condition)
{
    // The 60000 ms bound makes the helper return false, so the caller's ASSERT_TRUE fails instead
    // of the test hanging.
    QElapsedTimer bound;
    bound.start();
    while (!condition()) {
        if (bound.hasExpired(60000))
            return false;
        // Runs queued events for at most 10 ms, then sleeps 5 ms so a worker thread can advance
        // before the condition is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// The window over a program folder, its update server and its counter on loopback servers.
class ActivationTest : public WindowFixture
{
protected:
    // Every outward seam is pointed at a loopback server or at a promise, so the window never
    // reaches a real host, starts a real process or ends the test process.
    void SetUp() override
    {
        WindowFixture::SetUp();
        env.startThread = CreateAnonymousThread;
        // The script and core hosts both point at the counter server, so a ping shows up in that
        // server's request records.
        env.usagePing.scriptHost = counter.hostPort();
        env.usagePing.siteId = QStringLiteral("42");
        env.usagePing.coreHost = counter.hostPort();
        env.usagePing.productPage.clear();
        env.updateCheck.server = updateServer.baseUrl();
        // The updater bytes are always available, so answering yes can write the updater file.
        env.updateCheck.updaterBytes = [] { return std::optional<QByteArray>(UpdaterBytes); };
        // Records the started program instead of launching it; std::promise::set_value throws on a
        // second call, so the test tolerates at most one start.
        env.updateCheck.startDetached = [this](const QString &program) { started.set_value(program); };
        // Records the exit code instead of exiting, so the test process keeps running and can read
        // the code through the future.
        env.updateCheck.exitProcess = [this](int code) { exitCode.set_value(code); };
        counter.setReply(ScriptPath, ScriptedReply::ok(""));
    }

    // The tests expect the update check to write the updater into the fixture's temporary folder
    // under this name and start it from there.
    QString updaterPath() const { return m_dir.path() + QStringLiteral("/Update"); }

    LoopbackHttpServer updateServer;
    LoopbackHttpServer counter;
    std::promise<QString> started;
    std::promise<int> exitCode;
};

TEST_F(ActivationTest, FirstDisplayLoadsTheSettingsThenStartsOnePingAndOneCheckOnce)
{
    QFile config(env.appDir + QStringLiteral("Config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // RFolder makes the loaded settings visible in edt1, so each start can record whether loading
    // ran before it.
    config.write("[Config]\nRFolder=/data/out/\n");
    config.close();
    // The trailing CR LF must not make the fetched version count as different.
    updateServer.setReply(VersionPath, ScriptedReply::ok("1.2.0.5\r\n"));
    // Each body runs here, at once, so the order of the calls shows in the servers' records.
    QStringList starts;
    // Records edt1 before the body runs and both request counts after it; for example "ping:1
    // check:0" after the first body shows that the ping ran first.
    env.startThread = [&](const std::function<void()> &body) {
        const QString loaded = form().findChild<QLineEdit *>(QStringLiteral("edt1"))->text();
        body();
        starts << QStringLiteral("%1 ping:%2 check:%3")
                      .arg(loaded)
                      .arg(counter.requestCount(ScriptPath))
                      .arg(updateServer.requestCount(VersionPath));
    };

    EXPECT_THAT(starts, IsEmpty()) << "creating the window starts nothing";
    form().show();
    ASSERT_TRUE(processEventsUntil([&] { return starts.size() == 2; }));
    // edt1 already holds "/data/out/" when the first body starts, so the settings were loaded
    // before either start.
    EXPECT_THAT(starts, ElementsAre("/data/out/ ping:1 check:0", "/data/out/ ping:1 check:1"));

    // Back from the tray, activated again, and after a message box: nothing starts again.
    form().close();
    // Every way of bringing the window back is tried in turn; none of them may start another ping
    // or check.
    form().TrayIcon1DblClick();
    form().N3Click();
    form().activateWindow();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&form(), &activation);
    // With no files queued, btn3 shows the single box that is counted below.
    child<QPushButton>("btn3")->click();
    form().hide();
    form().show();
    QCoreApplication::processEvents();
    EXPECT_EQ(starts.size(), 2);
    EXPECT_EQ(dialogs.boxes.size(), 1);
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "the same version asks nothing";
}

// One answer to the update question; yes is passed to the question's callback.
struct AnswerCase
{
    const char *name;
    bool yes;
};

class UpdateQuestionTest : public ActivationTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(UpdateQuestionTest, AskedThroughTheDialogSeamWhileTheWindowGoesOn)
{
    updateServer.setReply(VersionPath, ScriptedReply::ok("1.3.0.0\n"));
    // An empty script host means no ping is sent, which the last assertion checks.
    env.usagePing.scriptHost.clear();
    form().show();
    // With the watchdog active, the yes path can show that tmr1 is switched off before exitProcess
    // runs.
    form().setWatchdogActive(true);

    // The question comes from the check's thread, so events must be processed before it appears in
    // the recording dialogs.
    ASSERT_TRUE(processEventsUntil([&] { return !dialogs.questions.isEmpty(); }));
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("软件已更新，请下载最新版本！"));
    // The check's thread waits for the answer; the window does not.
    child<QPushButton>("btn3")->click();
    EXPECT_EQ(dialogs.boxes.value(0).text, QStringLiteral("请导入需要转换的文档！"));
    EXPECT_TRUE(child<QTimer>("tmr1")->isActive());

    // Both answers must end in exitProcess(0); only yes must also write and start the updater.
    dialogs.questions[0].answered(GetParam().yes);
    std::future<int> exited = exitCode.get_future();
    ASSERT_TRUE(processEventsUntil(
        [&] { return exited.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(exited.get(), 0);
    std::future<QString> updater = started.get_future();
    if (GetParam().yes) {
        EXPECT_FALSE(child<QTimer>("tmr1")->isActive()) << "switched off before the process ends";
        // The start must already be recorded when the exit is, so startDetached ran before
        // exitProcess.
        ASSERT_EQ(updater.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(updater.get(), updaterPath());
        QFile written(updaterPath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), UpdaterBytes);
    } else {
        // A timeout on a zero wait means startDetached was never called.
        EXPECT_EQ(updater.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        EXPECT_FALSE(QFile::exists(updaterPath()));
    }
    EXPECT_EQ(counter.requests().size(), 0u) << "no counter address, no ping";
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateQuestionTest,
                         ::testing::Values(AnswerCase{"Yes", true}, AnswerCase{"No", false}), CaseName());

// The real QtDialogs returns from question() at once, shows a non-modal Yes/No box parented to the
// window and reports the click through the callback.
TEST(QtDialogsTest, UpdateQuestionReturnsAtOnceAndAnswersWhenClicked)
{
    QWidget window;
    window.show();
    QtDialogs dialogs;
    std::optional<bool> answer;
    dialogs.question(&window, QStringLiteral("提示"), QStringLiteral("软件已更新，请下载最新版本！"),
                     [&answer](bool yes) { answer = yes; });

    EXPECT_FALSE(answer.has_value()) << "nothing waits for the box";
    auto *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(box->text(), QStringLiteral("软件已更新，请下载最新版本！"));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);

    box->button(QMessageBox::Yes)->click();
    EXPECT_EQ(answer, std::optional<bool>(true));
    // Delivers pending deferred deletions, so a box that scheduled its own deletion after the
    // click is destroyed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QMessageBox *>(), nullptr) << "the box frees itself";
}

} // namespace
