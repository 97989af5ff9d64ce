// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/CvType.h"
#include "conversion/JobReporter.h"
#include "run/RunInputs.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <memory>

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

    bool isRunning() const { return ThrList != nullptr; }
    int successCount() const { return SuccessCount; }
    int failCount() const { return FailCount; }

    int RTime = 0; // seconds spent on the current job, counted by the watchdog
    int CTime = 0; // timeout of one job in seconds, read at the start of a run

signals:
    // A worker's termination handler has run for this row.
    void rowFinished(int row);
    // The run has ended and the controls are back.
    void runFinished();

private:
    void StartConversion(const RunInputs &inputs);
    void startRow(int slot);
    void ThreadTerminated(ConverFile *Sender);
    QString progressText() const;

    void setRowStatus(int row, const QString &text) override;
    void jobSucceeded(int row) override;
    void jobFailed(int row) override;
    QString claimOutputPath(int row, const QString &path) override;

    FileListModel &m_model;
    WordEngine &m_engine;
    RunView &m_view;
    const QString m_appDir;

    QList<QPointer<ConverFile>> ThrObj;
    bool ThrStop = false;
    std::unique_ptr<QList<ConverFile *>> ThrList; // exists only while a run is active
    CvType ThrMsg;
    int ThrFindex = 0;
    int SuccessCount = 0;
    int FailCount = 0;

    QHash<ConverFile *, int> m_workerRows;
    QSet<QString> m_outputsOfRun; // documents written by this run; never replaced within it
};
