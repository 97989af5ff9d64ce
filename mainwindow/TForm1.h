// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/FormEnvironment.h"
#include "online/StartupServices.h"
#include "run/FileListModel.h"
#include "run/RunController.h"
#include "run/RunView.h"
#include "settings/ControlSettings.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QSessionManager;
class QSystemTrayIcon;
class QTimer;

namespace Ui {
class TForm1;
}

// The main window: file list, run controls and options, status bar, tray icon. Close and minimise
// requests hide it to the tray; only the exit button and the tray's exit entry end the program.
class TForm1 : public QWidget, public RunView, private ControlSettings::Controls
{
    Q_OBJECT

public:
    explicit TForm1(const FormEnvironment &environment, QWidget *parent = nullptr);
    ~TForm1() override;

    FileListModel &fileList() { return m_fileList; }
    RunController &runController() { return m_run; }
    const QString &appDir() const { return AppDir; }
    const QString &appVersion() const { return AppVersion; }
    const QString &browserUserAgent() const { return BrowserUserAgent; }

    // Appends the HTML files of a folder tree to the list (the list is not cleared).
    void AddFolderFiles(const QString &folder);
    // Folder picker: true and the folder with a trailing "/", or false and an empty text.
    bool BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &folder);
    // Any close request: the window may not close; it hides and shows the balloon.
    bool FormCloseQuery();

    // Called once, at the first display of the window: reloads the settings, then starts the
    // start-up services.
    void FormActivate();
    // Reads Config.ini into the controls (ControlSettings::load).
    void LoadConfig();
    // Writes one value under key into Config.ini at once; throws IniError when the write fails.
    void SaveConfigValue(const QString &key, const QString &value);

    RunInputs runInputs() const override;
    bool followCurrentRow() const override;
    void setRunControlsActive(bool running) override;
    void setWatchdogActive(bool active) override;
    void setStatusText(const QString &text) override;
    void FocusListRow(int Index) override;
    void ShowTip(const QString &Msg) override;
    void showPlainMessage(const QString &text) override;
    void showError(const QString &text) override;

public slots:
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void lv1Change();
    void lbl5Click();
    void pnl1Click();
    void TrayIcon1DblClick();
    // Check box clicks, also when a state is set from code (as LoadConfig does): each writes its key.
    void CheckBox1Click();
    void chk1Click();
    void chk2Click();
    void chk3Click();
    void chk4Click();
    // Key presses, seen before the control gets the key: Enter writes the control's text.
    void edt1KeyPress(const QKeyEvent &event);
    void edt2KeyPress(const QKeyEvent &event);
    void mmo1KeyPress(const QKeyEvent &event);
    // The output folder link: a folder picked goes into edt1 and into Config.ini.
    void lbl3Click();
    // The watchdog's one-second tick during a run, and what it does when a job's time is up.
    void tmr1Timer();
    void KillWordProcess();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void setUpList();
    void setUpStatusBar();
    void setUpTray();
    void commitDataRequest(QSessionManager &manager);
    void openLink(const QString &address);
    void removeRowsQuietly(const std::function<void()> &removal);
    void saveCheckBox(const QString &key, const QCheckBox *box);
    QString decimalPoint() const;

    void setOutputFolder(const QString &text) override;
    void setTimeout(const QString &text) override;
    void setAdsText(const QString &text) override;
    void enableAdsText() override;
    void setChecked(QLatin1String key, bool ticked) override;

    std::unique_ptr<Ui::TForm1> ui;
    FormEnvironment m_env;
    FileListModel m_fileList;
    RunController m_run;
    ControlSettings m_settings;
    StartupServices m_startup;

    QLabel *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr;
    QTimer *tmr1 = nullptr;
    QMenu *pm1 = nullptr;
    QMenu *pm2 = nullptr;
    QSystemTrayIcon *TrayIcon1 = nullptr;

    QString AppDir;
    QString AppVersion;
    QString BrowserUserAgent;

    bool m_listChangeMuted = false;
    bool m_shown = false; // the first display has come: placed, and FormActivate under way
};
