// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/FileListModel.h"
#include "run/RunView.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <chrono>

class EngineSlotSource;
class QIODevice;
class RunController;
struct BatchOptions;
class QTextStream;

// quillmaker-batch: the run without a window. The list is filled from the command line (and standard
// input), the run's texts go to the output streams. Files are converted by the window's run controller
// over a pool of warm engine slots; --jobs 1 --engine-per-file is the window's former run, file for file.
class BatchCommand : public RunView
{
public:
    // appDir is the folder (with its trailing "/") where ADSCode.html is written (ProgramFiles); the
    // engines come from engineSlots.
    BatchCommand(EngineSlotSource &engineSlots, const QString &appDir, QTextStream &out, QTextStream &err);

    // Where the path "-" reads paths from (standard input); none by default.
    void setInput(QIODevice *in) { m_in = in; }
    // Whether err is a terminal: only then is the progress line drawn on it.
    void setProgressShown(bool shown) { m_progressShown = shown; }
    // How long running files may go on after an interrupt before their engines are ended.
    void setInterruptBound(std::chrono::milliseconds bound) { m_interruptBound = bound; }

    // Runs the command for the arguments after the program name and returns the exit code:
    // 0 every file converted, 1 a file not converted or the run could not start, 2 wrong arguments,
    // 128 + the signal's number when interrupt() ended the run.
    int run(const QStringList &arguments);

    // SIGINT or SIGTERM: no further file starts, the files under way get the interrupt bound to finish,
    // then their engines are ended; the run ends with its summary.
    void interrupt(int signal);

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
    int explain(const QString &problem);
    int printVersion();
    bool readInputs(const BatchOptions &options);
    void fillList(const BatchOptions &options);
    int convert(const BatchOptions &options);
    int summary(int succeeded);
    void fileFinished(int row, bool quiet);
    void drawProgress();
    void clearProgress();

    EngineSlotSource &m_slots;
    const QString m_appDir;
    QTextStream &m_out;
    QTextStream &m_err;
    QIODevice *m_in = nullptr;
    bool m_progressShown = false;
    std::chrono::milliseconds m_interruptBound{5000};
    FileListModel m_fileList;
    RunInputs m_inputs;
    QTimer m_tmr1; // the watchdog's one-second tick, on only during a run; also redraws the progress line
    QElapsedTimer m_clock;
    int m_filesDone = 0;
    int m_signal = 0;               // the interrupting signal; 0 while none came
    RunController *m_run = nullptr; // the run under way
};
