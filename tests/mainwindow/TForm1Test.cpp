// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/TForm1.h"

#include "platform/word/EngineIdentity.h"
#include "run/OwnEngineProcesses.h"
#include "tests/mainwindow/WindowFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineLookalike.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunWaiting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Window title before the version suffix; CaptionTest expects the title to be this text, two
// blanks and at most three characters of the version.
const QString DesignCaption = QStringLiteral("Quillmaker文档批量转换工具");
// Text that every tray balloon must carry; each of the three balloons raised by the hiding paths
// in EveryCloseRequestHidesToTheTrayWithTheBalloon is compared with it.
const QString BalloonText = QStringLiteral("Quillmaker文档转换工具已经最小化到系统托盘啦！");

// Adds helpers over WindowFixture: files created under the temporary folder, the names held by the
// file list, the title of grp1 and row selection in lv1 without any clicks.
class TForm1Test : public WindowFixture
{
protected:
    // Creates the parent folders first, so nested names such as "tree/one.html" work: section(...,
    // 0, -2) drops the last path part, turning ".../tree/one.html" into ".../tree". Writes `bytes`
    // copies of 'x' and returns the absolute path even when the open failed, which only records a
    // test failure.
    QString file(const QString &name, qint64 bytes = 10)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
        return path;
    }

    // Reads the name field of each row of the window's list model in row order, so a test can
    // compare the whole list with ElementsAre.
    QStringList names() const
    {
        QStringList texts;
        for (int i = 0; i < m_form->fileList().rowCount(); ++i)
            texts << m_form->fileList().row(i).name;
        return texts;
    }

    // The window shows the row count in brackets in this group box title, so tests read the count
    // here.
    QString caption() { return child<QGroupBox>("grp1")->title(); }

    // Clears first so only the given rows end up selected, then selects whole rows in the order
    // given. The order matters: DeleteSelectionRemovesOnlyTheTopSelectedRow passes {3, 1, 2} so
    // the topmost row differs from the first one selected.
    void selectRows(std::initializer_list<int> rows)
    {
        auto *lv1 = child<QTableView>("lv1");
        lv1->clearSelection();
        for (int row : rows)
            lv1->selectionModel()->select(form().fileList().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// One row of the control table: object name, object name of the expected parent widget, expected
// text and whether the control starts enabled.
struct ControlCase
{
    const char *name;
    const char *group; // the box it is shown in, or the window
    const char *text;
    bool enabled;
};

class ControlTest : public TForm1Test, public ::testing::WithParamInterface<ControlCase>
{
};

// Shows the window first, because isVisible() is false for any child of a hidden window.
TEST_P(ControlTest, ShowsItsTextInItsGroupAndStartsUsableOrNot)
{
    const ControlCase &c = GetParam();
    form().show();
    QWidget *widget = child<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.group));
    // Group boxes carry their text in "title" and plain text edits in "plainText"; every other
    // control here is read through "text".
    const char *textProperty = qobject_cast<QGroupBox *>(widget)        ? "title"
                               : qobject_cast<QPlainTextEdit *>(widget) ? "plainText"
                                                                        : "text";
    // fromUtf8 because the table holds UTF-8 literals; the padded texts of chk1 and chk2 must
    // match blank for blank.
    EXPECT_EQ(widget->property(textProperty).toString(), QString::fromUtf8(c.text));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->isEnabled(), c.enabled);
}

// Only chk1, chk2, mmo1 and btn4 start disabled; mmo1 and edt1 start empty. The last argument is
// the name generator for the generated tests.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlTest,
    ::testing::Values(
        ControlCase{"grp1", "TForm1", "文件列表", true}, ControlCase{"grp2", "TForm1", "广告内容", true},
        ControlCase{"grp3", "TForm1", "参数设置", true}, ControlCase{"chk4", "grp2", "插入广告", true},
        ControlCase{"lbl1", "grp2", "插入位置：", true}, ControlCase{"chk1", "grp2", "首        部", false},
        ControlCase{"chk2", "grp2", "尾        部", false}, ControlCase{"mmo1", "grp2", "", false},
        ControlCase{"lbl2", "grp3", "转换成功文档保存路径：", true},
        ControlCase{"lbl3", "grp3", "设置", true}, ControlCase{"edt1", "grp3", "", true},
        ControlCase{"lbl4", "grp3", "转换超时(秒)：", true}, ControlCase{"edt2", "grp3", "180", true},
        ControlCase{"CheckBox1", "grp3", "滚动显示", true},
        ControlCase{"chk3", "grp3", "转换成功后删除HTML文件", true},
        ControlCase{"lbl5", "grp3", "软件使用教程", true},
        ControlCase{"btn1", "TForm1", "添加文件(&F)", true},
        ControlCase{"btn2", "TForm1", "添加文件夹(&W)", true},
        ControlCase{"btn3", "TForm1", "开始转换(&R)", true},
        ControlCase{"btn4", "TForm1", "停止转换(&S)", false},
        ControlCase{"btn5", "TForm1", "退出程序(&Q)", true}),
    CaseName());

// The window cannot be resized, so a control placed outside it or buried under another could never
// be reached.
TEST_F(TForm1Test, EveryControlIsReachableInsideTheWindow)
{
    // Shown so that geometry and childAt() reflect the laid-out window.
    form().show();
    // The same fourteen names as TabOrderFollowsTheLayout; the second list adds the groups,
    // labels, the status bar and pnl1.
    const QStringList tabStops = {"lv1",  "mmo1",      "chk1", "chk2", "chk4", "edt1", "chk3",
                                  "edt2", "CheckBox1", "btn1", "btn2", "btn3", "btn4", "btn5"};
    const QStringList others = {"grp1", "grp2", "grp3", "lbl1",  "lbl2",
                                "lbl3", "lbl4", "lbl5", "stat1", "pnl1"};
    for (const QString &name : tabStops + others) {
        QWidget *widget = form().findChild<QWidget *>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        // Maps the control's origin into window coordinates so its rectangle can be compared with
        // form().rect().
        const QRect inWindow(widget->mapTo(&form(), QPoint(0, 0)), widget->size());
        // Only the centre must lie inside the window, so a control that is partly clipped still
        // passes.
        EXPECT_TRUE(form().rect().contains(inWindow.center())) << name.toStdString();
        // What a click at its middle reaches: the control itself or a part of it.
        const QWidget *hit = form().childAt(inWindow.center());
        // childAt() returns the deepest widget at the point, such as an inner part of lv1, so any
        // descendant of the control counts as a hit.
        EXPECT_TRUE(hit == widget || widget->isAncestorOf(hit)) << name.toStdString();
    }
}

TEST_F(TForm1Test, WindowHasFixedSizeNoMaximiseAndStartStates)
{
    // Equal minimum and maximum sizes fix the window at 725 by 503.
    EXPECT_EQ(form().minimumSize(), QSize(725, 503));
    EXPECT_EQ(form().maximumSize(), QSize(725, 503));
    EXPECT_FALSE(form().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form().font().pixelSize(), 11);

    EXPECT_FALSE(child<QPushButton>("btn4")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>("mmo1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chk1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chk2")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chk4")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("chk3")->isChecked());
    EXPECT_TRUE(child<QPlainTextEdit>("mmo1")->toPlainText().isEmpty());
    EXPECT_EQ(child<QLineEdit>("edt1")->toolTip(), QStringLiteral("按回车键可保存当前信息！"));
    // Only the start of mmo1's tooltip is fixed: the same hint as edt1 followed by a line break.
    EXPECT_TRUE(
        child<QPlainTextEdit>("mmo1")->toolTip().startsWith(QStringLiteral("按回车键可保存当前信息！\n")));
    // tmr1 stays idle at start with a 1000 ms interval; RunTakesControlsAwayAndGivesThemBack shows
    // it running only during a conversion.
    EXPECT_FALSE(child<QTimer>("tmr1")->isActive());
    EXPECT_EQ(child<QTimer>("tmr1")->interval(), 1000);
    // geometry().bottom() is height - 1 for a widget whose last pixel row is the window's last
    // one.
    EXPECT_EQ(child<QStatusBar>("stat1")->geometry().bottom(), form().height() - 1) << "at the window's foot";
    EXPECT_EQ(child<QLabel>("stat1Panel0")->text(),
              QStringLiteral("提示：本程序需要安装LibreOffice Writer才可运行！"));
    // The two status panels have fixed widths of 410 and 240 pixels.
    EXPECT_EQ(child<QLabel>("stat1Panel0")->width(), 410);
    EXPECT_EQ(child<QLabel>("stat1Panel1")->width(), 240);
    EXPECT_EQ(child<QAction>("N1")->text(), QStringLiteral("清空列表"));
    EXPECT_EQ(child<QAction>("N2")->text(), QStringLiteral("删除选择"));
    EXPECT_EQ(child<QAction>("N3")->text(), QStringLiteral("显示界面"));
    EXPECT_EQ(child<QAction>("N4")->text(), QStringLiteral("结束程序"));
}

TEST_F(TForm1Test, ListIsAReadOnlyMultiSelectReportWithFiveColumns)
{
    auto *lv1 = child<QTableView>("lv1");
    EXPECT_TRUE(lv1->showGrid());
    EXPECT_EQ(lv1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(lv1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(lv1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(lv1->contextMenuPolicy(), Qt::CustomContextMenu);
    // Widths and titles are checked column by column for all five columns, 0 to 4.
    const QList<int> widths = {65, 185, 255, 85, 95};
    const QStringList titles = {"序    号", "文件名称", "路    径", "文件大小(K)", "转换状态"};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(lv1->columnWidth(column), widths[column]);
        EXPECT_EQ(lv1->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
    }
}

// Walks nextInFocusChain() from lv1 once around the whole chain until it comes back to lv1. Each
// listed name is kept once, in first-seen order; labels, groups and inner parts of controls are
// skipped, so only the relative order of the fourteen stops is tested.
TEST_F(TForm1Test, TabOrderFollowsTheLayout)
{
    const QStringList expected = {"lv1",  "mmo1",      "chk1", "chk2", "chk4", "edt1", "chk3",
                                  "edt2", "CheckBox1", "btn1", "btn2", "btn3", "btn4", "btn5"};
    QWidget *start = child<QWidget>("lv1");
    QStringList order;
    QWidget *widget = start;
    do {
        if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start);
    EXPECT_EQ(order, expected);
}

// Parameter name of the case, version returned by the environment, and the expected title suffix.
struct VersionCase
{
    const char *name;
    const char *version;
    const char *suffix;
};

class CaptionTest : public TForm1Test, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(CaptionTest, CaptionGetsTwoBlanksAndThreeCharactersOfTheVersion)
{
    version = QString::fromLatin1(GetParam().version);
    EXPECT_EQ(form().windowTitle(), DesignCaption + QString::fromLatin1(GetParam().suffix));
    EXPECT_EQ(form().appVersion(), version);
    // appDir keeps the trailing slash that the fixture adds.
    EXPECT_EQ(form().appDir(), m_dir.path() + QStringLiteral("/"));
}

INSTANTIATE_TEST_SUITE_P(Versions, CaptionTest,
                         ::testing::Values(VersionCase{"Ordinary", "1.2.0.5", "  1.2"},
                                           VersionCase{"TwoDigitMajor", "10.2.0.0", "  10."},
                                           VersionCase{"Fallback", "0.0.0.0", "  0.0"},
                                           VersionCase{"ShorterThanThree", "7", "  7"}),
                         CaseName());

// Three paths hide the window: close(), a close event sent directly, and minimising. Each one
// raises a balloon, so three are expected.
TEST_F(TForm1Test, EveryCloseRequestHidesToTheTrayWithTheBalloon)
{
    form().show();
    form().close();
    EXPECT_FALSE(form().isVisible());

    // Brings the window back so that the next hiding path starts from a visible window.
    form().N3Click();
    EXPECT_TRUE(form().isVisible());
    QCloseEvent altF4;
    QApplication::sendEvent(&form(), &altF4);
    // The close event is ignored, so the window is not closed and the program goes on.
    EXPECT_FALSE(altF4.isAccepted());
    EXPECT_FALSE(form().isVisible());

    form().TrayIcon1DblClick();
    EXPECT_TRUE(form().isVisible());
    form().setWindowState(Qt::WindowMinimized);
    // Lets the window handle the queued state change before it is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().isVisible());
    // The minimised flag is cleared while hiding, so showing again later gives a normal window.
    EXPECT_FALSE(form().windowState() & Qt::WindowMinimized);

    ASSERT_EQ(shell.balloons.size(), 3);
    for (const RecordingShell::Balloon &balloon : shell.balloons) {
        EXPECT_EQ(balloon.title, QStringLiteral("提示"));
        EXPECT_EQ(balloon.text, BalloonText);
        EXPECT_EQ(balloon.icon, QSystemTrayIcon::Information);
        EXPECT_EQ(balloon.msecs, 10000);
    }
    // FormCloseQuery() refuses the close even after all three paths.
    EXPECT_FALSE(form().FormCloseQuery());
}

// With shell.tray false, close() only minimises, and no balloon is raised because there is nowhere
// to show it.
TEST_F(TForm1Test, WithoutANotificationAreaCloseMinimisesAndTheProgramGoesOn)
{
    shell.tray = false;
    form().show();
    form().close();
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().isMinimized());
    // Restores first so that the second minimise is a real state change.
    form().showNormal();
    form().setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().isMinimized());
    EXPECT_THAT(shell.balloons, IsEmpty());
}

class ExitTest : public TForm1Test, public ::testing::WithParamInterface<const char *>
{
};

// Both commands are queued with a zero timer so they run inside exec(). A working exit ends the
// loop with 0 and raises no balloon, so it does not go through the close-to-tray path.
TEST_P(ExitTest, EndsTheEventLoopWithoutTheCloseQuestion)
{
    form().show();
    QTimer::singleShot(0, &form(), [this] {
        if (QString::fromLatin1(GetParam()) == QLatin1String("btn5"))
            child<QPushButton>("btn5")->click();
        else
            child<QAction>("N4")->trigger();
    });
    // Only a bound against a broken exit; a working one returns at once with 0.
    QTimer::singleShot(std::chrono::seconds(30), [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_THAT(shell.balloons, IsEmpty());
}

// The parameter string itself, "btn5" or "N4", names each generated test.
INSTANTIATE_TEST_SUITE_P(Commands, ExitTest, ::testing::Values("btn5", "N4"),
                         [](const ::testing::TestParamInfo<const char *> &row) {
                             return std::string(row.param);
                         });

TEST_F(TForm1Test, PublisherPanelLiesOverTheSecondStatusPanel)
{
    form().show();
    auto *pnl1 = child<QLabel>("pnl1");
    const auto inWindow = [this](QWidget *widget) {
        return QRect(widget->mapTo(&form(), QPoint(0, 0)), widget->size());
    };
    // The status panels are mapped into window coordinates; pnl1's geometry is already in those
    // coordinates because its parent is the window.
    EXPECT_TRUE(inWindow(child<QLabel>("stat1Panel1")).intersects(pnl1->geometry()));
    EXPECT_FALSE(inWindow(child<QLabel>("stat1Panel0")).intersects(pnl1->geometry()))
        << "the hint stays readable";
    EXPECT_EQ(pnl1->parentWidget(), &form());
    EXPECT_EQ(pnl1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(pnl1->font().underline());
    EXPECT_TRUE(pnl1->text().isEmpty()) << "no publisher, not even the blanks between name and address";
    // Stacked above the status bar, so clicks reach it.
    const QObjectList siblings = form().children();
    EXPECT_GT(siblings.indexOf(pnl1), siblings.indexOf(child<QStatusBar>("stat1")));
}

// One links row: the environment's links (tutorial address, publisher name, publisher address, as
// in the "All" case), the expected pnl1 text, and the URLs the shell must record.
struct LinksCase
{
    const char *name;
    FormLinks links;
    const char *panelText;
    QList<QUrl> opened; // by lbl5, then pnl1
};

class LinksTest : public TForm1Test, public ::testing::WithParamInterface<LinksCase>
{
};

// Both clicks are always made; a link without an address opens nothing, so the recorded list holds
// only the addresses that were set.
TEST_P(LinksTest, ShowAndOpenTheAddressesOfTheEnvironment)
{
    env.links = GetParam().links;
    form().lbl5Click();
    form().pnl1Click();
    EXPECT_EQ(child<QLabel>("pnl1")->text(), QString::fromUtf8(GetParam().panelText));
    EXPECT_EQ(shell.urls, GetParam().opened);
}

// The panel text is the name, two blanks and the address, and it stays empty without a name.
// PublisherNameOnly keeps the trailing blanks yet opens nothing, and TutorialOnly opens only the
// tutorial.
INSTANTIATE_TEST_SUITE_P(
    Links, LinksTest,
    ::testing::Values(
        LinksCase{"NoneSet", {}, "", {}},
        LinksCase{"All",
                  {QStringLiteral("http://127.0.0.1:8/tutorial.html"), QStringLiteral("出版者"),
                   QStringLiteral("http://127.0.0.1:8/")},
                  "出版者  http://127.0.0.1:8/",
                  {QUrl(QStringLiteral("http://127.0.0.1:8/tutorial.html")),
                   QUrl(QStringLiteral("http://127.0.0.1:8/"))}},
        LinksCase{"PublisherNameOnly", {QString(), QStringLiteral("出版者"), QString()}, "出版者  ", {}},
        LinksCase{"TutorialOnly",
                  {QStringLiteral("http://127.0.0.1:8/tutorial.html"), QString(), QString()},
                  "",
                  {QUrl(QStringLiteral("http://127.0.0.1:8/tutorial.html"))}}),
    CaseName());

TEST_F(TForm1Test, AddFilesReplacesTheListAndCancelKeepsIt)
{
    // Sizes are thousands of bytes with two decimals: 1536 bytes gives 1.536, shown as "1.54", and
    // 5 bytes gives 0.005, shown as "0.01".
    const QString a = file(QStringLiteral("a.html"), 1536);
    const QString b = file(QStringLiteral("b.txt"), 5);
    // The empty entry among the picked files is dropped, leaving two rows.
    dialogs.nextFiles = {a, QString(), b};
    form().btn1Click();
    EXPECT_THAT(names(), ElementsAre("a.html", "b.txt"));
    EXPECT_EQ(form().fileList().row(0).size, QStringLiteral("1.54"));
    EXPECT_EQ(form().fileList().row(1).size, QStringLiteral("0.01"));
    EXPECT_THAT(dialogs.fileFilters, ElementsAre("HTML文档(*.html);;全部文档(*)"));

    dialogs.nextFiles = {b};
    // A second pick replaces the list rather than appending to it, and row numbering restarts at
    // "1".
    form().btn1Click();
    EXPECT_THAT(names(), ElementsAre("b.txt"));
    EXPECT_EQ(form().fileList().row(0).caption, QStringLiteral("1"));

    // An empty pick counts as a cancel and leaves the list as it was.
    dialogs.nextFiles.clear();
    form().btn1Click();
    EXPECT_THAT(names(), ElementsAre("b.txt"));
}

TEST_F(TForm1Test, AddFolderReplacesTheListWithTheScannedTree)
{
    // The folder holds one HTML file and one text file; only the HTML file is listed, under its
    // name without the extension, while the path keeps the full name.
    file(QStringLiteral("tree/one.html"));
    file(QStringLiteral("tree/skip.txt"));
    // Fills the list first so the test can show that the folder scan replaces it.
    dialogs.nextFiles = {file(QStringLiteral("old.html"))};
    form().btn1Click();

    dialogs.nextDirectory = m_dir.path() + QStringLiteral("/tree");
    form().btn2Click();
    EXPECT_THAT(names(), ElementsAre("one"));
    EXPECT_EQ(form().fileList().row(0).path, m_dir.path() + QStringLiteral("/tree/one.html"));
    EXPECT_THAT(dialogs.folderTitles, ElementsAre("选择文件夹"));

    // An empty directory answer counts as a cancel; the list stays.
    dialogs.nextDirectory.clear();
    form().btn2Click();
    EXPECT_THAT(names(), ElementsAre("one"));
}

TEST_F(TForm1Test, FolderPickerAddsTheTrailingSeparatorExceptAtTheRoot)
{
    // Starts with a non-empty value so the test can show that a cancel empties it.
    QString folder = QStringLiteral("unchanged");
    dialogs.nextDirectory = QStringLiteral("/");
    EXPECT_TRUE(form().BrowseForFolder(&form(), QStringLiteral("t"), QString(), folder));
    EXPECT_EQ(folder, QStringLiteral("/"));
    dialogs.nextDirectory = QStringLiteral("/data");
    EXPECT_TRUE(form().BrowseForFolder(&form(), QStringLiteral("t"), QString(), folder));
    EXPECT_EQ(folder, QStringLiteral("/data/"));
    dialogs.nextDirectory.clear();
    EXPECT_FALSE(form().BrowseForFolder(&form(), QStringLiteral("t"), QString(), folder));
    EXPECT_TRUE(folder.isEmpty());
}

TEST_F(TForm1Test, DeleteSelectionRemovesOnlyTheTopSelectedRow)
{
    dialogs.nextFiles = {file(QStringLiteral("a.html")), file(QStringLiteral("b.html")),
                         file(QStringLiteral("c.html")), file(QStringLiteral("d.html"))};
    form().btn1Click();
    // Rows 3, 1 and 2 are selected but only row 1 (b.html), the topmost, is removed. The remaining
    // rows keep their numbers: c.html still shows "3".
    selectRows({3, 1, 2});
    form().N2Click();
    EXPECT_THAT(names(), ElementsAre("a.html", "c.html", "d.html"));
    EXPECT_EQ(form().fileList().row(1).caption, QStringLiteral("3"));

    // With nothing selected, deleting removes nothing.
    child<QTableView>("lv1")->clearSelection();
    form().N2Click();
    EXPECT_EQ(form().fileList().rowCount(), 3);
}

// The count in the caption follows item changes, not row removal: after a deletion it still says 3
// until a selection change updates it to 2, and clearing the list leaves it at 2.
TEST_F(TForm1Test, CaptionCountsRowsOnItemChangesOnly)
{
    EXPECT_EQ(caption(), QStringLiteral("文件列表"));
    dialogs.nextFiles = {file(QStringLiteral("a.html")), file(QStringLiteral("b.html")),
                         file(QStringLiteral("c.html"))};
    form().btn1Click();
    EXPECT_EQ(caption(), QStringLiteral("文件列表(3)"));

    selectRows({0});
    form().N2Click();
    EXPECT_EQ(form().fileList().rowCount(), 2);
    EXPECT_EQ(caption(), QStringLiteral("文件列表(3)"));
    selectRows({1});
    EXPECT_EQ(caption(), QStringLiteral("文件列表(2)"));

    form().N1Click();
    EXPECT_EQ(form().fileList().rowCount(), 0);
    EXPECT_EQ(caption(), QStringLiteral("文件列表(2)"));

    // A folder without HTML files leaves the list empty and the caption as it was.
    file(QStringLiteral("plain/readme.txt"));
    dialogs.nextDirectory = m_dir.path() + QStringLiteral("/plain");
    form().btn2Click();
    EXPECT_EQ(form().fileList().rowCount(), 0);
    EXPECT_EQ(caption(), QStringLiteral("文件列表(2)"));
}

TEST_F(TForm1Test, RunTakesControlsAwayAndGivesThemBack)
{
    // The third path is never created, so its row must end with the missing-file status.
    dialogs.nextFiles = {file(QStringLiteral("a.html")), file(QStringLiteral("b.html")),
                         m_dir.path() + QStringLiteral("/gone.html")};
    form().btn1Click();
    // The save folder is given with its trailing slash.
    child<QLineEdit>("edt1")->setText(m_dir.path() + QStringLiteral("/"));
    child<QCheckBox>("chk3")->setChecked(false);
    child<QCheckBox>("CheckBox1")->setChecked(true);
    // Makes an insertFile call fail; the expectations below show the second row failing while the
    // first succeeds.
    engine.failAt(QStringLiteral("insertFile"), 2);
    auto *lv1 = child<QTableView>("lv1");

    // The checks right after the click run while the conversion is still going on.
    child<QPushButton>("btn3")->click();
    ASSERT_TRUE(form().runController().isRunning());
    for (const char *name : {"btn1", "btn2", "btn3"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QPushButton>("btn4")->isEnabled());
    EXPECT_TRUE(child<QTimer>("tmr1")->isActive());
    // During a run the list allows one selection and no context menu, and its current row follows
    // the file being converted: 0 at the start, 2 at the end.
    EXPECT_EQ(lv1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(lv1->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(lv1->currentIndex().row(), 0);
    EXPECT_EQ(child<QLabel>("stat1Panel0")->text(), QStringLiteral("正在转换文档，成功:0    失败:0"));
    ASSERT_TRUE(waitForRunEnd(form().runController()));

    EXPECT_EQ(lv1->currentIndex().row(), 2);
    EXPECT_EQ(form().fileList().row(0).status(), QStringLiteral("转换成功！"));
    EXPECT_EQ(form().fileList().row(1).status(), QStringLiteral("转换失败！"));
    EXPECT_EQ(form().fileList().row(2).status(), QStringLiteral("文件不存在"));
    for (const char *name : {"btn1", "btn2", "btn3"})
        EXPECT_TRUE(child<QPushButton>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QPushButton>("btn4")->isEnabled());
    EXPECT_FALSE(child<QTimer>("tmr1")->isActive());
    EXPECT_EQ(lv1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(lv1->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(child<QLabel>("stat1Panel0")->text(), QStringLiteral("已结束！"));
    // Failed and missing files are reported only in the list; no message box appears.
    EXPECT_THAT(dialogs.boxes, IsEmpty());
}

TEST_F(TForm1Test, StopButtonShowsTheWaitText)
{
    dialogs.nextFiles = {file(QStringLiteral("a.html")), file(QStringLiteral("b.html"))};
    form().btn1Click();
    child<QLineEdit>("edt1")->setText(m_dir.path() + QStringLiteral("/"));
    child<QCheckBox>("chk3")->setChecked(false);

    child<QPushButton>("btn3")->click();
    // Stop is clicked right after the start, so the second row is never converted and keeps "--".
    child<QPushButton>("btn4")->click();
    EXPECT_EQ(child<QLabel>("stat1Panel0")->text(), QStringLiteral("手动停止，正在等待线程结束！"));
    ASSERT_TRUE(waitForRunEnd(form().runController()));
    EXPECT_EQ(form().fileList().row(1).status(), QStringLiteral("--"));
    EXPECT_EQ(child<QLabel>("stat1Panel0")->text(), QStringLiteral("已结束！"));
}

TEST_F(TForm1Test, WatchdogEndsOurHungEngineAndTheRunGoesOn)
{
    // Two processes look like the engine: one carries the marker of this window's identity, the
    // other a user's own profile argument. Only the first may be ended.
    const EngineIdentity identity(QStringLiteral("qmtest-window"), m_dir.path() + QStringLiteral("/profile"));
    const EngineLookalike hungEngine(m_dir.path(), {QString::fromUtf8(identity.commandLineMarker())});
    const EngineLookalike usersOffice(
        m_dir.path(), {QStringLiteral("-env:UserInstallation=file:///home/user/.config/libreoffice")});
    ASSERT_TRUE(hungEngine.started() && usersOffice.started());
    OwnEngineProcesses ownEngine(identity);
    // The window claims slot 0, so its watchdog sees processes through ownEngine.
    engineSlots.setProcesses(0, ownEngine);
    dialogs.nextFiles = {file(QStringLiteral("hung.html")), file(QStringLiteral("next.html"))};
    form().btn1Click();
    child<QLineEdit>("edt1")->setText(m_dir.path() + QStringLiteral("/"));
    // A one-second timeout lets the watchdog act quickly while insertFile waits for the hung
    // process to end.
    child<QLineEdit>("edt2")->setText(QStringLiteral("1"));
    child<QCheckBox>("chk3")->setChecked(false);
    engine.blockUntilProcessEnds(QStringLiteral("insertFile"), hungEngine.pid(), 1);

    child<QPushButton>("btn3")->click();
    ASSERT_TRUE(waitForRunEnd(form().runController()));

    // The hung process is killed with SIGKILL; the user's process gets no signal (0), and the
    // second file still converts.
    EXPECT_EQ(hungEngine.endingSignal(), SIGKILL);
    EXPECT_EQ(usersOffice.endingSignal(), 0);
    EXPECT_EQ(form().fileList().row(0).status(), QStringLiteral("转换失败！"));
    EXPECT_EQ(form().fileList().row(1).status(), QStringLiteral("转换成功！"));
    EXPECT_FALSE(child<QTimer>("tmr1")->isActive());
    EXPECT_EQ(child<QLabel>("stat1Panel0")->text(), QStringLiteral("已结束！"));
}

// Three attempts to start, and none may start a run: an empty list gives an information box, an
// engine that cannot be obtained gives a plain box, and an empty timeout field gives an error box.
TEST_F(TForm1Test, StartMessagesUseTheirBoxes)
{
    child<QPushButton>("btn3")->click();
    dialogs.nextFiles = {file(QStringLiteral("a.html"))};
    form().btn1Click();
    child<QLineEdit>("edt1")->setText(m_dir.path() + QStringLiteral("/"));
    engine.failObtain();
    child<QPushButton>("btn3")->click();
    // An empty timeout field cannot be read as an integer, so the third start stops with the error
    // text below.
    child<QLineEdit>("edt2")->setText(QString());
    engine.failObtain(false);
    child<QPushButton>("btn3")->click();

    ASSERT_EQ(dialogs.boxes.size(), 3);
    EXPECT_EQ(dialogs.boxes[0].kind, QStringLiteral("information"));
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("请导入需要转换的文档！"));
    EXPECT_EQ(dialogs.boxes[1].kind, QStringLiteral("plain"));
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("打开WORD句柄失败，本程序需要安装Word才可以运行！"));
    EXPECT_EQ(dialogs.boxes[2].kind, QStringLiteral("error"));
    EXPECT_EQ(dialogs.boxes[2].text, QStringLiteral("'' is not a valid integer value"));
    EXPECT_FALSE(form().runController().isRunning());
}

} // namespace
