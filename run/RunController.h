// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/CvType.h"
#include "conversion/JobReporter.h"
#include "run/RunInputs.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class ConverFile;
class FileListModel;
class RunView;
class WordEngine;

// Turns the rows of the file list into a run of conversion jobs, one worker at a time, each
// started by the termination handler of the one before. Lives on the main thread; workers reach
// it only through their posted reports and their termination handler.
class RunController : public QObject, private JobReporter
{
    Q_OBJECT

public:
    RunController(FileListModel &model, WordEngine &engine, RunView &view, const QString &appDir,
                  QObject *parent = nullptr);
    ~RunController() override;

    // The start button: checks the inputs in order, probes the engine, writes the advertisement
    // file when the memo holds text, then starts the run. Returns whether a run started.
    bool start();
    // The stop button: no further row starts; the job under way runs to its end.
    void stop();

    bool isRunning() const { return m_running; }
    // Jobs of the current (or last) run that saved their document, and that failed in the engine.
    int successCount() const { return SuccessCount; }
    int failCount() const { return FailCount; }

signals:
    // A run has started; its timeout of one job in seconds.
    void runStarted(int CTime);
    // A row's job has started.
    void jobStarted(int row);
    // A worker's termination handler has run for this row.
    void rowFinished(int row);
    // The run has ended and the controls are back.
    void runFinished();

private:
    void StartConversion(const RunInputs &inputs);
    void startRow();
    void ThreadTerminated(ConverFile *Sender);
    QString progressText() const;

    void setRowOutcome(int row, JobOutcome outcome) override;
    void jobSucceeded(int row) override;
    void jobFailed(int row) override;
    QString claimOutputPath(int row, const QString &path) override;

    FileListModel &m_model;
    WordEngine &m_engine;
    RunView &m_view;
    const QString m_appDir;

    bool m_running = false;
    bool ThrStop = false;
    QPointer<ConverFile> ThrWorker; // the worker of the current job; null once it has deleted itself
    int m_workerRow = -1;           // the row of that job
    CvType ThrMsg;
    int ThrFindex = 0;
    int SuccessCount = 0;
    int FailCount = 0;

    QSet<QString> m_outputsOfRun; // documents written by this run; never replaced within it
};
