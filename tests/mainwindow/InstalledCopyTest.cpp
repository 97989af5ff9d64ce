// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/TForm1.h"
#include "settings/ProgramFiles.h"
#include "tests/mainwindow/RecordingDialogs.h"
#include "tests/mainwindow/RecordingShell.h"
#include "tests/support/FakeEngineSlots.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunWaiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::Contains;
using ::testing::IsEmpty;

namespace {

// A copy whose program folder may not be written, as installed: each start locates its files as
// main() does, with the writability decided by the seam. The user's folders are in a temporary home.
class InstalledCopyTest : public ::testing::Test
{
protected:
    // The user's folders are redirected to a temporary home through the XDG variables, so
    // configuration and data land under root rather than the real home.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path() + QLatin1Char('/');
        programDir = root + QStringLiteral("program/");
        QDir().mkpath(programDir);
        QDir().mkpath(root + QStringLiteral("out"));
        // The application name is set so that the per-user folders end in the name that the paths
        // checked below expect.
        QCoreApplication::setApplicationName(QString::fromLatin1(ProgramFiles::ApplicationName));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("home/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("home/data")));
        env.engineSlots = &engineSlots;
        env.dialogs = &dialogs;
        env.shell = &shell;
        env.appDir = programDir;
        // Each body handed to startThread is dropped, so no ping or update check runs.
        env.startThread = [](const std::function<void()> &) {};
    }

    void TearDown() override
    {
        // The window is destroyed first, while the temporary home is still set.
        m_form.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    // The program starts: its files are located again, then the window is made and shown.
    TForm1 &start()
    {
        m_form.reset();
        // The predicate answers false for every path, so locate treats the program folder as not
        // writable, as for an installed copy, and picks the user's folders.
        const ProgramFiles files = ProgramFiles::locate(programDir, [](const QString &) { return false; });
        env.configDir = files.configDir();
        env.adDir = files.adDir();
        m_form = std::make_unique<TForm1>(env);
        m_form->LoadConfig();
        return *m_form;
    }

    template <typename T> T *child(const char *name)
    {
        T *widget = m_form->findChild<T *>(QString::fromLatin1(name));
        // ASSERT_* cannot be used in a function that returns a value, so a missing widget is
        // reported by name with EXPECT_NE.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void pressEnter(QWidget *widget)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(widget, &press);
    }

    QStringList programFolderEntries() const
    {
        // Hidden entries are included, so a dot file written into the program folder would still
        // fail the IsEmpty checks.
        return QDir(programDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    QString root;
    QString programDir;
    FakeEngineSlots engineSlots;
    FakeWordEngine &engine = engineSlots.engines[0];
    RecordingDialogs dialogs;
    RecordingShell shell;
    FormEnvironment env;
    std::unique_ptr<TForm1> m_form;
};

TEST_F(InstalledCopyTest, SettingsLandInTheUsersConfigFolderAndComeBackAtTheNextStart)
{
    start();
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QLineEdit>("edt1")->setText(root + QStringLiteral("out/"));
    // Enter in edt1 is what saves it.
    pressEnter(child<QLineEdit>("edt1"));

    EXPECT_TRUE(QFile::exists(root + QStringLiteral("home/config/Quillmaker/Config.ini")));
    EXPECT_THAT(programFolderEntries(), IsEmpty());
    EXPECT_THAT(dialogs.boxes, IsEmpty());

    // A second start reads the settings back from the user's config folder.
    start();
    EXPECT_TRUE(child<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(child<QLineEdit>("edt1")->text(), root + QStringLiteral("out/"));
}

TEST_F(InstalledCopyTest, TheAdvertisementFileIsWrittenAndReadInTheUsersDataFolder)
{
    start();
    QFile page(root + QStringLiteral("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>text</p>");
    page.close();
    // This list answers the open-file dialog that btn1Click shows.
    dialogs.nextFiles = {page.fileName()};
    m_form->btn1Click();
    child<QLineEdit>("edt1")->setText(root + QStringLiteral("out/"));
    child<QCheckBox>("chk3")->setChecked(false);
    // chk4 and chk1 turn on the advertisement, so the run writes mmo1's text to ADSCode.html in
    // the data folder and inserts that file.
    child<QCheckBox>("chk4")->setChecked(true);
    child<QCheckBox>("chk1")->setChecked(true);
    child<QPlainTextEdit>("mmo1")->setPlainText(QStringLiteral("<b>广告</b>"));

    child<QPushButton>("btn3")->click();
    ASSERT_TRUE(waitForRunEnd(m_form->runController()));

    const QString adFile = root + QStringLiteral("home/data/Quillmaker/ADSCode.html");
    EXPECT_TRUE(QFile::exists(adFile));
    // The fake engine records each call as text, so the insert must name the file in the data
    // folder.
    EXPECT_THAT(engine.callTexts(), Contains(QStringLiteral("insertFile(%1)").arg(adFile)));
    EXPECT_EQ(m_form->fileList().row(0).status(), QStringLiteral("转换成功！"));
    EXPECT_THAT(programFolderEntries(), IsEmpty());
    EXPECT_THAT(dialogs.boxes, IsEmpty());
}

} // namespace
