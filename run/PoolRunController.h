// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/CvType.h"
#include "conversion/JobReporter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <vector>

class EngineSlot;
class FileListModel;
class RunView;

// The batch command's run: the rows converted side by side, one job per engine slot at a time, each
// by the same worker as the one-at-a-time run. Engines stay warm across files and are replaced when
// one dies, after a failed or timed-out file and after a number of files. The largest files start
// first; output names are claimed at the start in the list's order, so the " (2)" numbering is that of
// the one-at-a-time run whatever order the files finish in. Lives on the main thread.
class PoolRunController : public QObject, private JobReporter
{
    Q_OBJECT

public:
    struct Settings
    {
        int recycleAfter = 1;       // files an engine converts before it is replaced
        bool enginePerFile = false; // every file's engine quits after it, as in the one-at-a-time run
    };

    // engineSlots: claimed for this run; with none, start() says the engine cannot be had.
    PoolRunController(FileListModel &model, std::vector<std::unique_ptr<EngineSlot>> engineSlots,
                      RunView &view, const QString &appDir, Settings settings, QObject *parent = nullptr);
    ~PoolRunController() override;

    // Checks the inputs as the start button does, probes the first slot's engine, writes the
    // advertisement file, claims the output names and starts a job on every slot. Whether a run started.
    bool start();
    // No further file starts; the jobs under way run to their end and their engines then quit.
    void stop();
    // Ends the engines of the jobs under way, whose files then fail (an interrupt's bound has passed).
    void endRunningEngines();
    // The watchdog's one-second tick: a job that has run for the timeout ends its own slot's engine only.
    void tick();

    bool isRunning() const { return m_running; }
    int successCount() const { return m_successCount; }
    int failCount() const { return m_failCount; }

signals:
    // A job's worker has ended for this row.
    void rowFinished(int row);
    // Every job has ended and no engine of the run is left.
    void runFinished();

private:
    struct Slot;

    void claimOutputNames(const QString &folder, DocumentFormat format);
    QString claimName(const QString &path);
    void startNext(Slot &slot);
    void jobEnded(Slot &slot);
    void endEnginesLeft();
    Slot *slotOfRow(int row) const;

    void setRowOutcome(int row, JobOutcome outcome) override;
    void jobSucceeded(int row) override;
    void jobFailed(int row) override;
    QString claimOutputPath(int row, const QString &path) override;

    FileListModel &m_model;
    std::vector<std::unique_ptr<Slot>> m_slots;
    RunView &m_view;
    const QString m_appDir;
    const Settings m_settings;

    CvType m_template;
    int m_timeoutSeconds = 0;
    QList<int> m_queue; // rows not yet started, largest file first
    bool m_running = false;
    bool m_stopping = false;
    int m_successCount = 0;
    int m_failCount = 0;
    QHash<int, QString> m_outputOfRow;
    QSet<QString> m_outputsOfRun;
};
