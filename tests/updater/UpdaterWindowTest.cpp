// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/updater/TestSigningKey.h"
#include "updater/Fmain.h"
#include "updater/SelfRemovalScript.h"
#include "updater/UpdateSignature.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Path on the loopback server where the run's update list is served; its signature is served at
// this path plus ".sig".
constexpr char ListPath[] = "/quillmaker/UpdateList.ini";
const QString Version = QStringLiteral("1.1.0.0");

// One control of the window: the object name findChild looks up, the class it must inherit, its
// exact geometry and its text. Text is compared only for labels and buttons, so progress bars
// carry an empty one.
struct ControlCase
{
    const char *name;
    const char *kind;
    QRect geometry;
    QString text;
};

class UpdaterWindowLayoutTest : public ::testing::TestWithParam<ControlCase>
{
};

// The form is built with a default environment; constructing it alone is enough to check the
// layout.
TEST_P(UpdaterWindowLayoutTest, ControlHasItsPlaceAndText)
{
    TForm1 form{UpdaterEnvironment{}};
    const ControlCase &control = GetParam();
    const auto *widget = form.findChild<QWidget *>(QString::fromLatin1(control.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inherits(control.kind));
    EXPECT_EQ(widget->geometry(), control.geometry);
    // qobject_cast gives null for other widget types, so only a label or a button has its text
    // compared.
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        EXPECT_EQ(label->text(), control.text);
    }
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        EXPECT_EQ(button->text(), control.text);
    }
}

// "&U" and "&Q" mark the buttons' keyboard mnemonics. The runs of spaces inside the button texts
// are part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    UpdaterWindow, UpdaterWindowLayoutTest,
    ::testing::Values(
        ControlCase{"lbl1", "QLabel", QRect(9, 16, 84, 13), QStringLiteral("当前下载进度：")},
        ControlCase{"lbl2", "QLabel", QRect(9, 58, 48, 13), QStringLiteral("总进度：")},
        ControlCase{"pb1", "QProgressBar", QRect(8, 32, 369, 17), QString()},
        ControlCase{"pb2", "QProgressBar", QRect(7, 74, 369, 17), QString()},
        ControlCase{"btn1", "QPushButton", QRect(61, 112, 110, 33), QStringLiteral("更        新(&U)")},
        ControlCase{"btn2", "QPushButton", QRect(218, 112, 110, 33), QStringLiteral("退        出(&Q)")}),
    CaseName());

// Size, minimum and maximum are all 384x154, so the window cannot be resized. It has no minimize
// or maximize button but keeps its system menu. Focus runs pb1, pb2, btn1, btn2, and both bars
// start at or below their minimum.
TEST(UpdaterWindowTest, IsAFixedWindowWithItsCaptionAndTabOrder)
{
    TForm1 form{UpdaterEnvironment{}};
    EXPECT_EQ(form.windowTitle(), QStringLiteral("更新程序"));
    EXPECT_EQ(form.size(), QSize(384, 154));
    EXPECT_EQ(form.minimumSize(), QSize(384, 154));
    EXPECT_EQ(form.maximumSize(), QSize(384, 154));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(form.pb1()->nextInFocusChain(), form.pb2());
    EXPECT_EQ(form.pb2()->nextInFocusChain(), form.btn1());
    EXPECT_EQ(form.btn1()->nextInFocusChain(), form.btn2());
    EXPECT_LE(form.pb1()->value(), form.pb1()->minimum());
    EXPECT_LE(form.pb2()->value(), form.pb2()->minimum());
}

// The window over a temporary program folder and a loopback server, with its boxes, its end and
// the script's start recorded.
class UpdaterWindowRunTest : public ::testing::Test
{
protected:
    // Points the run at the loopback server and the test key, whose signatures then verify against
    // publicKey. The program is placed inside programDir, so updaterDir comes from there. pause
    // calls duringPause instead of waiting, so a test can act in the middle of a run.
    // startDetached records instead of launching: program, then each argument, then the folder,
    // all in one flat list.
    UpdaterWindowRunTest()
    {
        environment.server = server.baseUrl();
        environment.publicKey = key.publicKeyHex();
        environment.codeSet = "UTF-8";
        environment.executablePath = QDir(programDir.path()).filePath(QStringLiteral("Update"));
        environment.workingDir = workDir.path();
        environment.scriptParentDir = workDir.path();
        environment.listReadTimeout = 300ms;
        environment.pause = [this](std::chrono::milliseconds) {
            if (duringPause)
                duringPause();
        };
        environment.startDetached = [this](const QString &program, const QStringList &arguments,
                                           const QString &dir) { started << program << arguments << dir; };
        // Each box is recorded as "title|text". terminate is counted instead of ending the
        // process.
        seams.messageBox = [this](const QString &title, const QString &text) {
            boxes << title + QLatin1Char('|') + text;
        };
        seams.terminate = [this] { ++terminateRequests; };
    }

    // Serves bytes at /files/<name> and a signature at /files/<name>.sig. The signature covers the
    // version, the name and the bytes together.
    void serveSigned(const std::string &name, const QByteArray &bytes)
    {
        server.setReply("/files/" + name, ScriptedReply::ok(bytes.toStdString()));
        server.setReply("/files/" + name + ".sig",
                        ScriptedReply::ok(key.sign(UpdateSignature::fileMessage(
                                                       Version, QString::fromStdString(name), bytes))
                                              .toStdString()));
    }

    // For serveList("App", {"App"}) the list is `[RunFile name="App"][/RunFile]\r\n[file
    // name="App" path="<server>/files/App"][/file]\r\n`. The list is signed only after it is
    // complete, because the signature covers its exact bytes.
    void serveList(const std::string &runFile, const std::vector<std::string> &names)
    {
        std::string list = "[RunFile name=\"" + runFile + "\"][/RunFile]\r\n";
        for (const std::string &name : names)
            list += "[file name=\"" + name + "\" path=\"" + server.url("/files/" + name).toStdString() +
                    "\"][/file]\r\n";
        server.setReply(ListPath, ScriptedReply::ok(list));
        server.setReply(
            std::string(ListPath) + ".sig",
            ScriptedReply::ok(key.sign(UpdateSignature::listMessage(Version, QByteArray::fromStdString(list)))
                                  .toStdString()));
        server.setReply("/quillmaker/LastVer.ini", ScriptedReply::ok(Version.toStdString()));
    }

    // The script the run started, read from the path it was started by.
    QString script() const
    {
        // The script's path is the third entry after setsid and /bin/sh. With fewer entries, or an
        // unreadable file, the result is empty.
        if (started.size() < 3)
            return QString();
        QFile file(started.at(2));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    LoopbackHttpServer server;
    TestSigningKey key;
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    UpdaterEnvironment environment;
    UpdaterWindowSeams seams;
    // Called from the run's pause hook; empty by default, so pauses do nothing.
    std::function<void()> duringPause;
    QStringList boxes;
    // Flat record of every detached start: program, arguments, then working folder.
    QStringList started;
    // Times the window asked the application to end.
    int terminateRequests = 0;
};

// updaterDir is the folder of executablePath with a trailing slash.
TEST_F(UpdaterWindowRunTest, UpdaterDirIsTheProgramFilesFolder)
{
    TForm1 form(environment, seams);
    EXPECT_EQ(form.updaterDir(), programDir.path() + QLatin1Char('/'));
}

// Showing the window and processing its events sends no request and does not end the program.
TEST_F(UpdaterWindowRunTest, NothingHappensUntilTheUpdateButton)
{
    serveList("App", {});
    TForm1 form(environment, seams);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(terminateRequests, 0);
}

// Exit before any run ends the program once and never contacts the server.
TEST_F(UpdaterWindowRunTest, ExitButtonEndsWithoutARun)
{
    TForm1 form(environment, seams);
    form.show();
    form.btn2()->click();
    EXPECT_EQ(terminateRequests, 1);
    EXPECT_TRUE(server.requests().empty());
}

// The RunFile name " App " has blanks around it, yet the script expects "App", so the name is
// trimmed. With 3000 bytes in one file, pb1 ends at 3000 of 3000 and pb2 at 1 of 1. The started
// entries are /usr/bin/setsid, /bin/sh, a script under workDir named with the update prefix, and
// workDir as the working folder.
TEST_F(UpdaterWindowRunTest, CompletedRunStartsTheScriptAndEnds)
{
    serveSigned("App", QByteArray(3000, 'a'));
    serveList(" App ", {"App"});
    TForm1 form(environment, seams);
    form.show();
    form.btn1()->click();

    EXPECT_EQ(boxes, QStringList{QStringLiteral("Update|程序更新完成！请重新启动程序！")});
    ASSERT_EQ(started.size(), 4);
    EXPECT_EQ(script(), SelfRemovalScript::text(environment.executablePath, form.updaterDir(),
                                                QStringLiteral("App"), started.at(2)));
    EXPECT_EQ(started.at(0), QStringLiteral("/usr/bin/setsid"));
    EXPECT_EQ(started.at(1), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(started.at(2).startsWith(workDir.path() + QStringLiteral("/quillmaker-update-")));
    EXPECT_EQ(started.at(3), workDir.path());
    EXPECT_EQ(terminateRequests, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.btn1()->isEnabled());
    EXPECT_EQ(form.pb1()->value(), 3000);
    EXPECT_EQ(form.pb1()->maximum(), 3000);
    EXPECT_EQ(form.pb2()->value(), 1);
    EXPECT_EQ(form.pb2()->maximum(), 1);
}

// duringPause samples btn1 while the run waits; it must be disabled then.
TEST_F(UpdaterWindowRunTest, UpdateButtonIsDisabledDuringTheRun)
{
    serveSigned("App", "a");
    serveList("App", {"App"});
    TForm1 form(environment, seams);
    bool enabledDuringRun = true;
    duringPause = [&] { enabledDuringRun = form.btn1()->isEnabled(); };
    form.btn1()->click();
    EXPECT_FALSE(enabledDuringRun);
}

// A 500 for the list shows the list-failure box, starts nothing and still ends the program.
TEST_F(UpdaterWindowRunTest, ListThatCannotBeFetchedShowsItsMessageAndEnds)
{
    server.setReply(ListPath, ScriptedReply::error(500));
    TForm1 form(environment, seams);
    form.show();
    form.btn1()->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Update|获取下载列表失败！")});
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(script().isEmpty());
    EXPECT_EQ(terminateRequests, 1);
}

// "missing/App" names a subfolder that does not exist in programDir. Writing the file fails with a
// "Cannot create file" box, and no script is started.
TEST_F(UpdaterWindowRunTest, WriteErrorIsReportedAndNothingIsStarted)
{
    serveSigned("missing/App", "a");
    serveList("App", {"missing/App"});
    TForm1 form(environment, seams);
    form.show();
    form.btn1()->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("Update|Cannot create file")))
        << boxes.front().toStdString();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(script().isEmpty());
    EXPECT_EQ(terminateRequests, 1);
}

// Exit clicked during the run does not stop it: the script is still written and started with all
// four entries. No box is recorded, and ending is requested at least once.
TEST_F(UpdaterWindowRunTest, ExitDuringTheRunLetsItFinishWithoutItsBox)
{
    serveSigned("App", "a");
    serveList("App", {"App"});
    TForm1 form(environment, seams);
    form.show();
    duringPause = [&] { form.btn2()->click(); };
    form.btn1()->click();
    // The completion box closes at once while the application ends; the script still follows.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(script().isEmpty());
    EXPECT_EQ(started.size(), 4);
    EXPECT_GE(terminateRequests, 1);
}

// close() during a run returns false, so the window is not closed then. The run still finishes,
// writes the script and hides the form.
TEST_F(UpdaterWindowRunTest, CloseBoxDuringTheRunOnlyAsksToEnd)
{
    serveSigned("App", "a");
    serveList("App", {"App"});
    TForm1 form(environment, seams);
    form.show();
    bool closedDuringRun = true;
    duringPause = [&] { closedDuringRun = form.close(); };
    form.btn1()->click();
    EXPECT_FALSE(closedDuringRun);
    EXPECT_FALSE(script().isEmpty());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
