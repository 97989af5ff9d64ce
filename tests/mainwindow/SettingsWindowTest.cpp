// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/TForm1.h"
#include "tests/mainwindow/WindowFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Folder of stored Config.ini files that installConfig copies over the program folder's
// Config.ini.
const QString Fixtures = QStringLiteral(QM_TEST_DATA_DIR "/mainwindow/settings/");

// Windows over one program folder; restart() stands for the next start of the program. Public, so
// the rows of the failing-write table can act on the window.
class SettingsWindowTest : public WindowFixture
{
public:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Each test gets its own program folder, so Config.ini starts absent.
        setAppDir(m_dir.path() + QStringLiteral("/app/"));
    }

    QLineEdit *edt(const char *name) { return child<QLineEdit>(name); }
    QCheckBox *box(const char *name) { return child<QCheckBox>(name); }
    QPlainTextEdit *mmo1() { return child<QPlainTextEdit>("mmo1"); }

    QString configPath() const { return env.appDir + QStringLiteral("Config.ini"); }

    // Returns an empty array when the file is missing; tests that need to tell absence from
    // emptiness use QFile::exists.
    QByteArray configBytes() const
    {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void installConfig(const QString &fixture)
    {
        // QFile::copy does not overwrite an existing file, so any earlier Config.ini is removed
        // first.
        QFile::remove(configPath());
        ASSERT_TRUE(QFile::copy(Fixtures + fixture, configPath()));
        // Gives the owner write permission, so the window can save over a fixture whose source
        // copy is read-only.
        QFile::setPermissions(configPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Sends both press and release, as a real keystroke does.
    static void pressKey(QWidget *widget, int key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
    static void pressEnter(QWidget *widget) { pressKey(widget, Qt::Key_Return, QStringLiteral("\r")); }
};

TEST_F(SettingsWindowTest, EveryControlSurvivesARestart)
{
    // The surrounding spaces are dropped by the time the next start shows the folder: " /data/输出/
    // " comes back as "/data/输出/".
    edt("edt1")->setText(QStringLiteral(" /data/输出/ "));
    pressEnter(edt("edt1"));
    edt("edt2")->setText(QStringLiteral("45"));
    pressEnter(edt("edt2"));
    box("chk4")->click();
    // Outer blank lines and spaces come back trimmed; the cursor is put at the end so that the
    // newline from Enter follows the text.
    mmo1()->setPlainText(QStringLiteral("\n  <b>广告</b>\n<i>第二行</i>  "));
    mmo1()->moveCursor(QTextCursor::End);
    pressEnter(mmo1());
    box("chk1")->click();
    box("chk2")->click();
    box("CheckBox1")->click();
    // chk3 starts ticked, so this click unticks it.
    box("chk3")->click();

    // A new window reads the file again, which is how a later start of the program is modelled.
    restart();
    form().LoadConfig();

    EXPECT_EQ(edt("edt1")->text(), QStringLiteral("/data/输出/"));
    EXPECT_EQ(edt("edt2")->text(), QStringLiteral("45"));
    EXPECT_EQ(mmo1()->toPlainText(), QStringLiteral("<b>广告</b>\n<i>第二行</i>"));
    EXPECT_TRUE(mmo1()->isEnabled());
    EXPECT_TRUE(box("chk4")->isChecked());
    for (const char *position : {"chk1", "chk2"}) {
        EXPECT_TRUE(box(position)->isChecked()) << position;
        EXPECT_TRUE(box(position)->isEnabled()) << position;
    }
    EXPECT_TRUE(box("CheckBox1")->isChecked());
    EXPECT_FALSE(box("chk3")->isChecked()) << "the choice about deleting sources is kept";
    EXPECT_THAT(dialogs.boxes, IsEmpty());
}

TEST_F(SettingsWindowTest, FirstStartWithoutAFileChangesNothingAndTheFirstClickCreatesIt)
{
    // With no Config.ini, the defaults stay as they are: timeout 180, advertisement off with its
    // controls disabled, and chk3 ticked.
    form().LoadConfig();

    EXPECT_TRUE(edt("edt1")->text().isEmpty());
    EXPECT_EQ(edt("edt2")->text(), QStringLiteral("180"));
    EXPECT_FALSE(mmo1()->isEnabled());
    EXPECT_FALSE(box("chk4")->isChecked());
    EXPECT_FALSE(box("chk1")->isEnabled());
    EXPECT_TRUE(box("chk3")->isChecked());
    EXPECT_FALSE(QFile::exists(configPath()));

    box("CheckBox1")->click();
    // Only the changed box's key is written; nothing from the defaults is added.
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nGDShow=1\n"));
}

TEST_F(SettingsWindowTest, StoredAddCodeTicksTheAdvertisementAndChangedBoxesWriteBack)
{
    installConfig(QStringLiteral("addcode-hex-ticked-head-only.ini"));
    // Loading ticks chk4 and chk1, and the handlers of those boxes write their keys back.
    form().LoadConfig();

    EXPECT_TRUE(box("chk4")->isChecked());
    EXPECT_TRUE(mmo1()->isEnabled());
    EXPECT_TRUE(box("chk1")->isEnabled());
    EXPECT_TRUE(box("chk2")->isEnabled());
    EXPECT_TRUE(box("chk1")->isChecked());
    EXPECT_FALSE(box("chk2")->isChecked());
    // The two boxes that changed wrote their keys in the normalised form; A2 was already unticked.
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nAddCode=1\nA1=1\nA2=0\n"));
}

TEST_F(SettingsWindowTest, StoredAddCodeOfZeroLeavesTheAdvertisementControlsAlone)
{
    // chk4 is already ticked, so the stored AddCode=0 neither unticks it nor leads to A1 and A2
    // being read.
    box("chk4")->click();
    installConfig(QStringLiteral("addcode-unticked-positions-ticked.ini"));
    form().LoadConfig();

    EXPECT_TRUE(box("chk4")->isChecked());
    EXPECT_FALSE(box("chk1")->isChecked()) << "A1 is read only when AddCode ticks";
    EXPECT_FALSE(box("chk2")->isChecked());
    // The file is unchanged, which shows that no handler ran during the load.
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nAddCode=0\nA1=1\nA2=1\n"));
}

TEST_F(SettingsWindowTest, BoxAlreadyInTheStoredStateRunsNoHandler)
{
    // The first copy gives the click a file to write; the second copy resets the file to GDShow=2
    // before the load.
    installConfig(QStringLiteral("gdshow-two.ini"));
    box("CheckBox1")->setChecked(true);
    installConfig(QStringLiteral("gdshow-two.ini"));
    // CheckBox1 is already ticked, so loading GDShow=2 does not toggle it and the file keeps its
    // stored value.
    form().LoadConfig();
    EXPECT_TRUE(box("CheckBox1")->isChecked());
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nGDShow=2\n"));

    // A fresh window has the box unticked, so the load ticks it and its handler rewrites the key
    // as GDShow=1.
    restart();
    form().LoadConfig();
    EXPECT_TRUE(box("CheckBox1")->isChecked());
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nGDShow=1\n"));
}

TEST_F(SettingsWindowTest, EmptyStoredTimeoutEmptiesTheEdit)
{
    installConfig(QStringLiteral("timeout-empty.ini"));
    form().LoadConfig();
    EXPECT_EQ(edt("edt1")->text(), QStringLiteral("/data/out/"));
    // An empty stored value empties the edit rather than restoring the default of 180.
    EXPECT_TRUE(edt("edt2")->text().isEmpty());
}

TEST_F(SettingsWindowTest, EditsSaveOnEnterOnlyAndTheTimeoutTakesDigitsOnly)
{
    edt("edt2")->clear();
    pressEnter(edt("edt2"));
    EXPECT_FALSE(QFile::exists(configPath())) << "Enter in an empty timeout writes nothing";

    edt("edt1")->setText(QStringLiteral("/data/out/"));
    pressKey(edt("edt1"), Qt::Key_A, QStringLiteral("a"));
    EXPECT_FALSE(QFile::exists(configPath())) << "only Enter saves";
    edt("edt1")->clear();
    pressEnter(edt("edt1"));
    // Enter in a cleared edt1 still writes the key, with an empty value.
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nRFolder=\n"));

    // Key code 0 with text stands for typed characters; only digits are accepted, so "4 a 2 -
    // space" leaves "42".
    for (const char *typed : {"4", "a", "2", "-", " "})
        pressKey(edt("edt2"), 0, QString::fromLatin1(typed));
    EXPECT_EQ(edt("edt2")->text(), QStringLiteral("42"));
    pressEnter(edt("edt2"));
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nRFolder=\nTimeOut=42\n"));
}

TEST_F(SettingsWindowTest, EnterInTheMemoSavesTheTextBeforeItsNewLine)
{
    box("chk4")->click();
    mmo1()->setPlainText(QStringLiteral("first\nsecond"));
    mmo1()->moveCursor(QTextCursor::End);
    pressEnter(mmo1());

    EXPECT_EQ(mmo1()->toPlainText(), QStringLiteral("first\nsecond\n")) << "the key still reaches the memo";
    // Only the text before the newline typed by Enter is saved, with the line break stored as the
    // two characters backslash and n.
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nAddCode=1\nADS=first\\nsecond\n"));
    restart();
    form().LoadConfig();
    EXPECT_EQ(mmo1()->toPlainText(), QStringLiteral("first\nsecond"));
}

TEST_F(SettingsWindowTest, OutputFolderLinkPutsThePickedFolderIntoTheEditAndTheFile)
{
    // An empty answer means the picker was cancelled, so nothing is written.
    dialogs.nextDirectory.clear();
    form().lbl3Click();
    EXPECT_FALSE(QFile::exists(configPath()));

    dialogs.nextDirectory = QStringLiteral("/data/picked");
    form().lbl3Click();
    // The picked folder gets a trailing slash in both the edit and the file.
    EXPECT_EQ(edt("edt1")->text(), QStringLiteral("/data/picked/"));
    EXPECT_EQ(configBytes(), QByteArray("[Config]\nRFolder=/data/picked/\n"));
    EXPECT_THAT(dialogs.folderTitles, ElementsAre("选择文件夹", "选择文件夹"));
}

// One handler whose write fails; reachesTheUser says whether an error box is expected.
struct FailingWriteCase
{
    const char *name;
    std::function<void(SettingsWindowTest &)> action;
    bool reachesTheUser;
};

// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo(const FailingWriteCase &row, std::ostream *out)
{
    *out << row.name;
}

class FailingWriteTest : public SettingsWindowTest, public ::testing::WithParamInterface<FailingWriteCase>
{
};

TEST_P(FailingWriteTest, ShowsTheErrorWhereTheHandlerLetsItThrough)
{
    // A program folder below a regular file can never be written, not even by root.
    QFile blocker(m_dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // mkpath cannot create a folder below the regular file, so every save to Config.ini fails.
    setAppDir(m_dir.path() + QStringLiteral("/file/app/"));

    GetParam().action(*this);

    if (GetParam().reachesTheUser) {
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.boxes[0].kind, QStringLiteral("error"));
        // The error text is the fixed prefix followed by the full Config.ini path.
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Unable to write to ") + configPath());
    } else {
        EXPECT_THAT(dialogs.boxes, IsEmpty());
    }
}

// Rows for the boxes, memo and link show the error; Enter in either edit lets the failure pass
// without a box.
INSTANTIATE_TEST_SUITE_P(
    Handlers, FailingWriteTest,
    ::testing::Values(
        FailingWriteCase{"CheckBox1",
                         [](SettingsWindowTest &window) {
                             // The click stays in effect even though its save fails.
                             window.box("CheckBox1")->click();
                             EXPECT_TRUE(window.box("CheckBox1")->isChecked())
                                 << "the box keeps its new state";
                         },
                         true},
        FailingWriteCase{"chk1", [](SettingsWindowTest &window) { window.box("chk1")->toggle(); }, true},
        FailingWriteCase{"chk2", [](SettingsWindowTest &window) { window.box("chk2")->toggle(); }, true},
        FailingWriteCase{"chk3", [](SettingsWindowTest &window) { window.box("chk3")->click(); }, true},
        FailingWriteCase{"chk4",
                         [](SettingsWindowTest &window) {
                             window.box("chk4")->click();
                             // Ticking chk4 enables chk1 before the failing write, so the failure
                             // does not undo the enabling.
                             EXPECT_TRUE(window.box("chk1")->isEnabled()) << "enabled before the write";
                         },
                         true},
        FailingWriteCase{"mmo1", [](SettingsWindowTest &window) { window.pressEnter(window.mmo1()); }, true},
        FailingWriteCase{"lbl3",
                         [](SettingsWindowTest &window) {
                             window.dialogs.nextDirectory = QStringLiteral("/data/picked");
                             window.form().lbl3Click();
                             EXPECT_EQ(window.edt("edt1")->text(), QStringLiteral("/data/picked/"));
                         },
                         true},
        FailingWriteCase{"edt1", [](SettingsWindowTest &window) { window.pressEnter(window.edt("edt1")); },
                         false},
        FailingWriteCase{"edt2", [](SettingsWindowTest &window) { window.pressEnter(window.edt("edt2")); },
                         false}),
    CaseName());

TEST_F(SettingsWindowTest, WriteFailureDuringTheLoadEndsItSilently)
{
    // Config.ini can be read, but it is a link, and no write follows a link.
    installConfig(QStringLiteral("every-box-ticked.ini"));
    const QString target = configPath() + QStringLiteral(".target");
    ASSERT_TRUE(QFile::rename(configPath(), target));
    // Config.ini is now a symbolic link to the renamed file, so it can still be read while any
    // write to it fails.
    ASSERT_TRUE(QFile::link(target, configPath()));

    form().LoadConfig();

    // The assertions show the load order: RFolder is applied, the GDShow write fails, and AddCode
    // is never reached.
    EXPECT_EQ(edt("edt1")->text(), QStringLiteral("/data/out/")) << "applied before the failure";
    EXPECT_TRUE(box("CheckBox1")->isChecked()) << "the box keeps the state that failed to save";
    EXPECT_FALSE(box("chk4")->isChecked()) << "the load ended at the failed write";
    EXPECT_FALSE(mmo1()->isEnabled());
    EXPECT_THAT(dialogs.boxes, IsEmpty());
}

} // namespace
