// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "updater/UpdateRun.h"
#include "updater/UpdaterEnvironment.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TForm1;
}
class QProgressBar;
class QPushButton;

// What the window shows or ends through; empty members mean the real thing.
struct UpdaterWindowSeams
{
    // A plain box with an OK button; returns once it is closed.
    std::function<void(const QString &title, const QString &text)> messageBox;
    // Asks the application to end once the current handler has returned.
    std::function<void()> terminate;
};

// The updater's only window (unit Fmain): two progress bars, the update and the exit button.
// Nothing happens until the update button is pressed; after the run the application ends.
class TForm1 : public QWidget, private UpdateRunHost
{
    Q_OBJECT

public:
    explicit TForm1(UpdaterEnvironment environment, UpdaterWindowSeams seams = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    QString updaterDir() const { return UpdaterDir; }
    QProgressBar *pb1() const;
    QProgressBar *pb2() const;
    QPushButton *btn1() const;
    QPushButton *btn2() const;

    // Writes and starts the self-removal script for the program `name`, then closes the window.
    void closeme(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void btn1Click();
    void btn2Click();

    void setFileProgressMaximum(qint64 maximum) override;
    void setFileProgress(qint64 position) override;
    void setTotalProgressMaximum(int maximum) override;
    void advanceTotalProgress() override;
    void processEvents() override;
    void showMessage(const QString &text) override;

    void requestTerminate();

    std::unique_ptr<Ui::TForm1> ui;
    UpdaterEnvironment m_environment;
    UpdaterWindowSeams m_seams;
    QString m_executablePath;
    // The folder of the updater's own program file, with a trailing slash.
    QString UpdaterDir;
    bool m_running = false;
    bool m_closing = false;
    bool m_ending = false;
    qint64 m_fileMaximum = 0;
    // pb1 counts in units of this many bytes, so that files beyond 2 GiB fit its range.
    qint64 m_fileUnit = 1;
};
