// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/CvType.h"
#include "conversion/JobReporter.h"
#include "run/ConversionWatchdog.h"
#include "run/RunInputs.h"
#include "run/RunSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <vector>

class EngineSlotSource;
class FileListModel;
class RunView;

// Turns the rows of the file list into a run of conversion jobs, one job per engine slot at a time,
// each slot's next job started by the termination handler of the one before. The window runs one slot
// in the list's order; the batch command runs several, largest file first. Engines stay warm across
// files and are replaced when one dies, after a failed or timed-out file and after a number of files;
// the last job of a slot quits its engine, so none is left when the run ends. Output names are claimed
// at the start in the list's order, so the " (2)" numbering does not depend on the order files finish
// in. Lives on the main thread; workers reach it only through their posted reports and their
// termination handler.
class RunController : public QObject, private JobReporter
{
    Q_OBJECT

public:
    using Settings = RunSettings;

    // engineSlots: claimed at each run's start and given back at its end; with none to be had, start()
    // says the engine cannot be reached.
    RunController(FileListModel &model, EngineSlotSource &engineSlots, RunView &view, const QString &appDir,
                  Settings settings = {}, QObject *parent = nullptr);
    ~RunController() override;

    // The start button: checks the inputs in order, claims the engine slots and probes the first one's
    // engine, writes the advertisement file when the memo holds text, then starts a job on every slot.
    // Returns whether a run started.
    bool start();
    // The stop button: no further row starts; the jobs under way run to their end and their engines quit.
    void stop();

    // Ticked by the front end's one-second timer during a run.
    ConversionWatchdog &watchdog() { return m_watchdog; }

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
    // The run has ended, the controls are back and no engine of the run is left.
    void runFinished();

private:
    struct Slot;

    bool claimEngines();
    void releaseEngines();
    void StartConversion(const RunInputs &inputs);
    QList<int> startOrder() const;
    void claimOutputNames(DocumentFormat format);
    QString claimName(const QString &path);
    void startRow(Slot &slot);
    void ThreadTerminated(Slot &slot);
    void endRun();
    bool rowsLeft() const;
    Slot *slotOfRow(int row) const;
    QString progressText() const;

    void setRowOutcome(int row, JobOutcome outcome) override;
    void jobSucceeded(int row) override;
    void jobFailed(int row) override;
    QString claimOutputPath(int row, const QString &path) override;

    FileListModel &m_model;
    EngineSlotSource &m_engineSlots;
    RunView &m_view;
    const QString m_appDir;
    const Settings m_settings;
    ConversionWatchdog m_watchdog;

    std::vector<std::unique_ptr<Slot>> ThrObj; // the claimed slots, each with its job under way
    bool m_running = false;
    bool ThrStop = false;
    CvType ThrMsg;
    QList<int> m_order; // the rows in the order they start
    int ThrFindex = 0;  // the position in m_order of the next row to start
    int SuccessCount = 0;
    int FailCount = 0;
    QHash<int, QString> m_outputOfRow;
    QSet<QString> m_outputsOfRun;
};
