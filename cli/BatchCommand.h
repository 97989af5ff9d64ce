// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/FileListModel.h"
#include "run/RunView.h"

#include <QStringList>
#include <QTimer>

class QTextStream;
class WordEngine;
class WordProcesses;

// quillmaker-batch: the run controller and the conversion worker without a window. The list is
// filled from the command line, the run's texts go to the output streams.
class BatchCommand : public RunView
{
public:
    // appDir is the folder (with its trailing "/") where ADSCode.html is written (ProgramFiles); the
    // watchdog ends the processes of engineProcesses when a file takes longer than the timeout.
    BatchCommand(WordEngine &engine, WordProcesses &engineProcesses, const QString &appDir, QTextStream &out,
                 QTextStream &err);

    // Runs the command for the arguments after the program name and returns the exit code:
    // 0 every file converted, 1 a file not converted or the run could not start, 2 wrong arguments.
    int run(const QStringList &arguments);

    RunInputs runInputs() const override { return m_inputs; }
    bool followCurrentRow() const override { return false; }
    void setRunControlsActive(bool) override {}
    void setWatchdogActive(bool active) override;
    void setStatusText(const QString &) override {}
    void FocusListRow(int) override {}
    void ShowTip(const QString &Msg) override;
    void showPlainMessage(const QString &text) override;
    void showError(const QString &text) override;

private:
    WordEngine &m_engine;
    WordProcesses &m_engineProcesses;
    const QString m_appDir;
    QTextStream &m_out;
    QTextStream &m_err;
    FileListModel m_fileList;
    RunInputs m_inputs;
    QTimer m_tmr1; // the watchdog's one-second tick, on only during a run
};
