// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/TForm1.h"

#include "mainwindow/DesktopShell.h"
#include "mainwindow/Dialogs.h"
#include "run/FileListFill.h"
#include "settings/ConfigKeys.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

namespace {

// Shown in the first status panel from construction until the run writes its own status text.
const QString StartHint = QStringLiteral("提示：本程序需要安装LibreOffice Writer才可运行！");
const QString BalloonTitle = QStringLiteral("提示");
const QString BalloonText = QStringLiteral("Quillmaker文档转换工具已经最小化到系统托盘啦！");
// Ten seconds, passed to the shell along with the tray balloon.
constexpr int BalloonMsecs = 10000;
const QString OpenFilter = QStringLiteral("HTML文档(*.html);;全部文档(*)");
// One pixel width per list column, in column order; the array is sized by ColumnCount, so a model
// with more columns gets zero widths for the extras and one with fewer fails to compile.
constexpr int ColumnWidths[FileListModel::ColumnCount] = {65, 185, 255, 85, 95};
const QString FolderPickerTitle = QStringLiteral("选择文件夹");

// An empty configured folder stands for the program folder; this is used for both the ad and the
// config folders.
QString orProgramFolder(const QString &folder, const FormEnvironment &environment)
{
    return folder.isEmpty() ? environment.appDir : folder;
}

// Both the main Return key and the keypad Enter key count.
bool isEnter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Tahoma where it exists (the platform's font fallback supplies the Chinese glyphs), else the
// first installed family that has them.
QFont windowFont()
{
    const QStringList families = QFontDatabase::families();
    QString family;
    if (families.contains(QStringLiteral("Tahoma"))) {
        family = QStringLiteral("Tahoma");
    } else {
        for (const QString &candidate :
             {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")}) {
            if (families.contains(candidate)) {
                family = candidate;
                break;
            }
        }
        if (family.isEmpty()) {
            const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
            if (!chinese.isEmpty())
                family = chinese.first();
        }
    }
    // When no family is found, the application's default font is used, and it is still forced to
    // 11 pixels.
    QFont font = family.isEmpty() ? QGuiApplication::font() : QFont(family);
    font.setPixelSize(11);
    return font;
}

} // namespace

// The run and the settings receive this window by reference, and engineSlots is dereferenced here,
// so the environment must carry a non-null engine slot; dialogs and shell are also used later
// without any check.
TForm1::TForm1(const FormEnvironment &environment, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), m_env(environment),
      m_run(m_fileList, *environment.engineSlots, *this, orProgramFolder(environment.adDir, environment)),
      m_settings(orProgramFolder(environment.configDir, environment), *this),
      m_startup(environment.usagePing, environment.updateCheck, environment.startThread)
{
    // Must come first, because every later step reaches the designer's widgets through ui.
    ui->setupUi(this);
    // No maximise button; together with the fixed size below, the layout cannot be resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(725, 503);
    setFont(windowFont());
    // Copied after setFont so the links share the window's family and size, with only an underline
    // added; lbl3 then gets a 12-pixel version.
    QFont linkFont = font();
    linkFont.setUnderline(true);
    ui->lbl5->setFont(linkFont);
    ui->pnl1->setFont(linkFont);
    linkFont.setPixelSize(12);
    ui->lbl3->setFont(linkFont);
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmaker.png")));

    // Digits only, and the empty text is allowed, so the timeout box can be cleared; edt2KeyPress
    // refuses to save it while empty.
    ui->edt2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->edt2));
    // Without a publisher there is nothing to show, not even the underlined blanks between the two.
    const FormLinks &links = m_env.links;
    if (!links.publisherName.isEmpty() || !links.publisherUrl.isEmpty())
        ui->pnl1->setText(links.publisherName + QStringLiteral("  ") + links.publisherUrl);

    // One-second watchdog tick, started and stopped through setWatchdogActive; each tick goes to
    // the run's watchdog.
    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(1000);
    connect(tmr1, &QTimer::timeout, this, &TForm1::tmr1Timer);

    // The tray set-up reads windowIcon(), so it must follow setWindowIcon above.
    setUpList();
    setUpStatusBar();
    setUpTray();

    connect(ui->btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(ui->btn3, &QPushButton::clicked, this, &TForm1::btn3Click);
    connect(ui->btn4, &QPushButton::clicked, this, &TForm1::btn4Click);
    connect(ui->btn5, &QPushButton::clicked, this, &TForm1::btn5Click);
    connect(ui->lbl3, &LinkLabel::clicked, this, &TForm1::lbl3Click);
    connect(ui->lbl5, &LinkLabel::clicked, this, &TForm1::lbl5Click);
    connect(ui->pnl1, &LinkLabel::clicked, this, &TForm1::pnl1Click);
    // A state set from code counts as a click too, as LoadConfig relies on.
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(ui->chk1, &QCheckBox::toggled, this, &TForm1::chk1Click);
    connect(ui->chk2, &QCheckBox::toggled, this, &TForm1::chk2Click);
    connect(ui->chk3, &QCheckBox::toggled, this, &TForm1::chk3Click);
    connect(ui->chk4, &QCheckBox::toggled, this, &TForm1::chk4Click);
    ui->edt1->installEventFilter(this);
    ui->edt2->installEventFilter(this);
    ui->mmo1->installEventFilter(this);
    // Routed to the window so that the session manager's save request asks the close question.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &manager) { commitDataRequest(manager); });

    // Runs last, once every widget is configured and every signal is connected.
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    AppVersion = m_env.appVersion ? m_env.appVersion() : QStringLiteral("0.0.0.0");
    ui->mmo1->clear();
    AppDir = m_env.appDir;
    setWindowTitle(windowTitle() + QStringLiteral("  ") + AppVersion.left(3));
    BrowserUserAgent = m_env.browserUserAgent ? m_env.browserUserAgent() : QString();
}

void TForm1::setUpList()
{
    QTableView *lv1 = ui->lv1;
    // The view creates its selection model only here, so the selection connections below must
    // follow this call.
    lv1->setModel(&m_fileList);
    for (int column = 0; column < FileListModel::ColumnCount; ++column)
        lv1->setColumnWidth(column, ColumnWidths[column]);
    lv1->horizontalHeader()->setSectionsClickable(false);
    lv1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each row is the font's height plus 6 pixels.
    lv1->verticalHeader()->setDefaultSectionSize(lv1->fontMetrics().height() + 6);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    pm1->addAction(ui->N1);
    pm1->addAction(ui->N2);
    connect(ui->N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(ui->N2, &QAction::triggered, this, &TForm1::N2Click);
    // The request's position is in viewport coordinates, so it is mapped from the viewport to
    // place the menu.
    connect(lv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm1->popup(ui->lv1->viewport()->mapToGlobal(pos)); });

    // Inserted rows, changed items, the selection and the current row all refresh the caption; no
    // removal signal is connected, and removeRowsQuietly mutes any change signalled while rows go.
    connect(&m_fileList, &QAbstractItemModel::rowsInserted, this, &TForm1::lv1Change);
    connect(&m_fileList, &QAbstractItemModel::dataChanged, this, &TForm1::lv1Change);
    connect(lv1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm1::lv1Change);
    connect(lv1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TForm1::lv1Change);
}

void TForm1::setUpStatusBar()
{
    m_panel0 = new QLabel(StartHint, ui->stat1);
    m_panel0->setObjectName(QStringLiteral("stat1Panel0"));
    // Fixed widths of 410 and 240 pixels split the status bar between the run's status text and
    // the second panel.
    m_panel0->setFixedWidth(410);
    m_panel1 = new QLabel(ui->stat1);
    m_panel1->setObjectName(QStringLiteral("stat1Panel1"));
    m_panel1->setFixedWidth(240);
    ui->stat1->addWidget(m_panel0);
    ui->stat1->addWidget(m_panel1);
    // Raised after the panels are added, so the status bar does not cover the publisher link.
    ui->pnl1->raise();
}

void TForm1::setUpTray()
{
    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    pm2->addAction(ui->N3);
    pm2->addAction(ui->N4);
    connect(ui->N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(ui->N4, &QAction::triggered, this, &TForm1::N4Click);

    // Takes the window icon, which must already be set.
    TrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setContextMenu(pm2);
    TrayIcon1->setToolTip(QGuiApplication::applicationDisplayName());
    // Only a double-click restores the window; other activations, such as a single click, do
    // nothing, and the context menu offers N3 and N4.
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            TrayIcon1DblClick();
    });
    TrayIcon1->show();
}

// The system locale's decimal separator, handed to the list fill for each added row.
QString TForm1::decimalPoint() const
{
    return QLocale::system().decimalPoint();
}

void TForm1::btn1Click()
{
    const QStringList files = m_env.dialogs->openFileNames(this, OpenFilter, QStringLiteral("html"));
    // A cancelled picker leaves the list as it is; otherwise the chosen files replace the list
    // rather than joining it.
    if (files.isEmpty())
        return;
    removeRowsQuietly([this] { m_fileList.clear(); });
    for (const QString &path : files) {
        if (!path.isEmpty())
            FileListFill::addChosenFile(m_fileList, path, decimalPoint());
    }
}

void TForm1::btn2Click()
{
    try {
        QString folder;
        // A cancelled picker leaves the list untouched; only a chosen folder clears the list and
        // fills it again.
        if (!BrowseForFolder(this, FolderPickerTitle, QString(), folder))
            return;
        removeRowsQuietly([this] { m_fileList.clear(); });
        AddFolderFiles(folder);
    } catch (...) {
        // The add-folder command swallows its failures; the rows added so far stay.
    }
}

void TForm1::AddFolderFiles(const QString &folder)
{
    FileListFill::addFolderFiles(m_fileList, folder, decimalPoint());
}

// A cancel clears folder and answers false; otherwise folder receives the choice as returned by
// FileListFill::withTrailingSeparator.
bool TForm1::BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &folder)
{
    const QString chosen = m_env.dialogs->existingDirectory(owner, title, root);
    if (chosen.isEmpty()) {
        folder.clear();
        return false;
    }
    folder = FileListFill::withTrailingSeparator(chosen);
    return true;
}

void TForm1::N1Click()
{
    removeRowsQuietly([this] { m_fileList.clear(); });
}

void TForm1::N2Click()
{
    try {
        const QModelIndexList selected = ui->lv1->selectionModel()->selectedRows();
        // An empty list or an empty selection does nothing.
        if (m_fileList.rowCount() == 0 || selected.isEmpty())
            return;
        int first = selected.first().row();
        // selectedRows gives no promised order, so the lowest row number is searched; only that
        // one row is removed per command.
        for (const QModelIndex &index : selected)
            first = std::min(first, index.row());
        removeRowsQuietly([this, first] { m_fileList.removeRowAt(first); });
    } catch (...) {
        // Failures while deleting a row are swallowed.
    }
}

// Removing rows is no item change of the list: the caption keeps its count until the next one.
void TForm1::removeRowsQuietly(const std::function<void()> &removal)
{
    m_listChangeMuted = true;
    removal();
    m_listChangeMuted = false;
}

void TForm1::lv1Change()
{
    if (m_listChangeMuted)
        return;
    // E.g. three rows make the caption "文件列表(3)".
    ui->grp1->setTitle(QStringLiteral("文件列表(%1)").arg(m_fileList.rowCount()));
}

void TForm1::btn3Click()
{
    m_run.start();
}

void TForm1::btn4Click()
{
    m_run.stop();
}

void TForm1::btn5Click()
{
    // The Exit button and the tray's N4 item both end the event loop with code 0; a close request
    // never does.
    QCoreApplication::exit(0);
}

void TForm1::N4Click()
{
    QCoreApplication::exit(0);
}

void TForm1::N3Click()
{
    // Brings the window back from the tray, in front and focused.
    show();
    raise();
    activateWindow();
}

void TForm1::TrayIcon1DblClick()
{
    N3Click();
}

void TForm1::lbl5Click()
{
    openLink(m_env.links.tutorialPage);
}

void TForm1::pnl1Click()
{
    openLink(m_env.links.publisherUrl);
}

void TForm1::openLink(const QString &address)
{
    // An empty address opens nothing; the text is handed to QUrl as it is.
    if (!address.isEmpty())
        m_env.shell->openUrl(QUrl(address));
}

void TForm1::FormActivate()
{
    // The settings load before the services start, so the services start after the window's
    // controls hold the saved values.
    LoadConfig();
    m_startup.start(
        {AppVersion, BrowserUserAgent, AppDir},
        [this](const QString &title, const QString &text, std::function<void(bool yes)> answered) {
            // The update question is asked non-modally on this window.
            m_env.dialogs->question(this, title, text, std::move(answered));
        },
        [this] { tmr1->stop(); });
}

void TForm1::LoadConfig()
{
    m_settings.load();
}

void TForm1::setOutputFolder(const QString &text)
{
    ui->edt1->setText(text);
}

void TForm1::setTimeout(const QString &text)
{
    ui->edt2->setText(text);
}

void TForm1::setAdsText(const QString &text)
{
    ui->mmo1->setPlainText(text);
}

void TForm1::enableAdsText()
{
    ui->mmo1->setEnabled(true);
}

// Set as a click would be: a changed state runs the box's handler, which saves it.
void TForm1::setChecked(QLatin1String key, bool ticked)
{
    // A key not in this table ticks no box and saves nothing.
    const std::pair<QLatin1String, QCheckBox *> boxes[] = {{ConfigKeys::GDShow, ui->CheckBox1},
                                                           {ConfigKeys::AddCode, ui->chk4},
                                                           {ConfigKeys::A1, ui->chk1},
                                                           {ConfigKeys::A2, ui->chk2},
                                                           {ConfigKeys::DelHtml, ui->chk3}};
    for (const auto &[boxKey, box] : boxes) {
        if (boxKey == key)
            box->setChecked(ticked);
    }
}

void TForm1::SaveConfigValue(const QString &key, const QString &value)
{
    // May throw; the Enter handlers for the two edits swallow such a failure.
    m_settings.save(key, value);
}

// A failing write of a check box, the memo or the folder link reaches the user as the error box of
// an event handler; while LoadConfig runs it ends the load instead.
void TForm1::saveCheckBox(const QString &key, const QCheckBox *box)
{
    m_settings.saveCheckBox(key, box->isChecked());
}

void TForm1::CheckBox1Click()
{
    saveCheckBox(ConfigKeys::GDShow, ui->CheckBox1);
}

void TForm1::chk1Click()
{
    saveCheckBox(ConfigKeys::A1, ui->chk1);
}

void TForm1::chk2Click()
{
    saveCheckBox(ConfigKeys::A2, ui->chk2);
}

void TForm1::chk3Click()
{
    saveCheckBox(ConfigKeys::DelHtml, ui->chk3);
}

void TForm1::chk4Click()
{
    const bool ticked = ui->chk4->isChecked();
    // The head and tail boxes and the memo follow the ads box; they are updated before the save,
    // so a failing save still leaves them in step.
    ui->chk1->setEnabled(ticked);
    ui->chk2->setEnabled(ticked);
    ui->mmo1->setEnabled(ticked);
    saveCheckBox(ConfigKeys::AddCode, ui->chk4);
}

void TForm1::edt1KeyPress(const QKeyEvent &event)
{
    if (!isEnter(event))
        return;
    try {
        // Saved as typed on Enter, including an empty folder.
        SaveConfigValue(ConfigKeys::RFolder, ui->edt1->text());
    } catch (...) {
        // The output folder's Enter fails silently.
    }
}

void TForm1::edt2KeyPress(const QKeyEvent &event)
{
    // An empty timeout is never saved; the validator already keeps non-digits out.
    if (!isEnter(event) || ui->edt2->text().isEmpty())
        return;
    try {
        SaveConfigValue(ConfigKeys::TimeOut, ui->edt2->text());
    } catch (...) {
        // The timeout's Enter fails silently.
    }
}

void TForm1::mmo1KeyPress(const QKeyEvent &event)
{
    // The memo's text is saved before the key reaches the memo, so the new line that Enter adds is
    // not part of the saved text.
    if (isEnter(event))
        m_settings.saveFromHandler(ConfigKeys::ADS, ui->mmo1->toPlainText());
}

void TForm1::lbl3Click()
{
    QString folder;
    // A cancelled picker keeps the current folder; a chosen one is shown and then saved.
    if (!BrowseForFolder(this, FolderPickerTitle, QString(), folder))
        return;
    ui->edt1->setText(folder);
    m_settings.saveFromHandler(ConfigKeys::RFolder, ui->edt1->text());
}

// The key-press handlers see a key before the control does; the key then goes on to the control,
// so Enter in the memo still starts a new line after its text was saved.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (watched == ui->edt1)
            edt1KeyPress(key);
        else if (watched == ui->edt2)
            edt2KeyPress(key);
        else if (watched == ui->mmo1)
            mmo1KeyPress(key);
    }
    // The base result lets every event, including the key presses handled above, go on to its
    // control.
    return QWidget::eventFilter(watched, event);
}

void TForm1::tmr1Timer()
{
    // Each watchdog tick is forwarded to the run's watchdog.
    m_run.watchdog().tmr1Timer();
}

void TForm1::KillWordProcess()
{
    m_run.watchdog().KillWordProcess();
}

bool TForm1::FormCloseQuery()
{
    // A desktop without a notification area could never give a hidden window back: it is
    // minimised there instead, and the program still goes on.
    if (!m_env.shell->trayAvailable()) {
        showMinimized();
        // Both paths answer false, so a close request never closes the window.
        return false;
    }
    hide();
    // The balloon is shown every time the window hides to the tray.
    m_env.shell->showBalloon(*TrayIcon1, BalloonTitle, BalloonText, QSystemTrayIcon::Information,
                             BalloonMsecs);
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Accepted only if FormCloseQuery answers true.
    event->setAccepted(FormCloseQuery());
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        m_env.shell->trayAvailable()) {
        // Minimising is a close request, which hides the window to the tray.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // Queued so that close runs after this state-change event has finished; without a tray the
        // minimised state stays as it is.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show centres the window and starts the activation.
    if (m_shown)
        return;
    m_shown = true;
    if (const QScreen *where = screen()) {
        const QRect area = where->availableGeometry();
        // E.g. an available area of 1920 by 1040 at the origin has its centre at (959, 519), so
        // the 725 by 503 window moves to (597, 268).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Once the window is on screen; showing it again (from the tray, say) starts nothing.
    QMetaObject::invokeMethod(this, &TForm1::FormActivate, Qt::QueuedConnection);
}

// At logoff or shutdown the close question is asked as well, and the session may not end.
void TForm1::commitDataRequest(QSessionManager &manager)
{
    // Hides to the tray or minimises, as a close would.
    FormCloseQuery();
    // The session manager allows a cancel only while interaction is allowed; otherwise the session
    // goes on ending.
    if (manager.allowsInteraction())
        manager.cancel();
}

RunInputs TForm1::runInputs() const
{
    // A snapshot of the controls as raw text and ticks; the timeout is left unparsed.
    RunInputs inputs;
    inputs.outputFolder = ui->edt1->text();
    inputs.timeoutText = ui->edt2->text();
    inputs.addAds = ui->chk4->isChecked();
    inputs.adsText = ui->mmo1->toPlainText();
    inputs.adsAtHead = ui->chk1->isChecked();
    inputs.adsAtTail = ui->chk2->isChecked();
    inputs.deleteSource = ui->chk3->isChecked();
    return inputs;
}

bool TForm1::followCurrentRow() const
{
    // The CheckBox1 tick decides whether the run moves the current row along.
    return ui->CheckBox1->isChecked();
}

void TForm1::setRunControlsActive(bool running)
{
    // During a run, adding and starting are disabled and only stopping is enabled.
    ui->btn1->setEnabled(!running);
    ui->btn2->setEnabled(!running);
    ui->btn3->setEnabled(!running);
    ui->btn4->setEnabled(running);
    ui->lv1->setSelectionMode(running ? QAbstractItemView::SingleSelection
                                      : QAbstractItemView::ExtendedSelection);
    // During a run there is single selection and no context menu, so rows cannot be cleared or
    // deleted while a run is going.
    ui->lv1->setContextMenuPolicy(running ? Qt::NoContextMenu : Qt::CustomContextMenu);
}

void TForm1::setWatchdogActive(bool active)
{
    if (active)
        tmr1->start();
    else
        tmr1->stop();
}

void TForm1::setStatusText(const QString &text)
{
    m_panel0->setText(text);
}

void TForm1::FocusListRow(int Index)
{
    // An empty list or an index out of range does nothing, e.g. with three rows index 3 is
    // ignored.
    if (m_fileList.rowCount() == 0 || Index < 0 || Index >= m_fileList.rowCount())
        return;
    const QModelIndex row = m_fileList.index(Index, 0);
    // Selects the whole row as current, scrolls it into view and gives the list the focus.
    ui->lv1->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    ui->lv1->scrollTo(row, QAbstractItemView::EnsureVisible);
    ui->lv1->setFocus();
}

void TForm1::ShowTip(const QString &Msg)
{
    // An empty message shows no box.
    if (!Msg.isEmpty())
        m_env.dialogs->information(this, QStringLiteral("提示"), Msg);
}

void TForm1::showPlainMessage(const QString &text)
{
    // Blocks until OK; used when the engine cannot be reached.
    m_env.dialogs->plain(this, text);
}

void TForm1::showError(const QString &text)
{
    m_env.dialogs->error(this, text);
}
