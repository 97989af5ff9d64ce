// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/PoolRunController.h"

#include "conversion/ConverFile.h"
#include "conversion/OutputPath.h"
#include "conversion/WriteAdSnippet.h"
#include "platform/CodePage.h"
#include "platform/word/WordError.h"
#include "run/EngineSlot.h"
#include "run/FileListModel.h"
#include "run/RunStartCheck.h"
#include "run/RunView.h"
#include "run/WarmWordEngine.h"
#include "run/WordProcesses.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace {

// Ends a slot's engine processes; the run goes on whatever the process walk says.
void endProcesses(WordProcesses &processes)
{
    try {
        if (processes.isRunning())
            processes.kill();
    } catch (...) {
    }
}

} // namespace

struct PoolRunController::Slot
{
    explicit Slot(std::unique_ptr<EngineSlot> claimed)
        : engineSlot(std::move(claimed)), warm(engineSlot->engine())
    {
    }

    bool busy() const { return row >= 0; }

    std::unique_ptr<EngineSlot> engineSlot;
    WarmWordEngine warm;
    int row = -1;          // the row of the job under way; -1 when idle
    int seconds = 0;       // the job's seconds as the watchdog counts them
    int filesOnEngine = 0; // files the running engine has converted
    bool reported = false; // the job under way has posted its success or failure
    QPointer<ConverFile> worker;
};

PoolRunController::PoolRunController(FileListModel &model,
                                     std::vector<std::unique_ptr<EngineSlot>> engineSlots, RunView &view,
                                     const QString &appDir, Settings settings, QObject *parent)
    : QObject(parent), m_model(model), m_view(view), m_appDir(appDir), m_settings(settings)
{
    for (std::unique_ptr<EngineSlot> &slot : engineSlots)
        m_slots.push_back(std::make_unique<Slot>(std::move(slot)));
}

PoolRunController::~PoolRunController() = default;

bool PoolRunController::start()
{
    try {
        const RunInputs inputs = m_view.runInputs();
        if (const QString tip = RunStartCheck::problem(inputs, m_model.rowCount()); !tip.isEmpty()) {
            m_view.ShowTip(tip);
            return false;
        }
        if (m_slots.empty()) {
            m_view.showPlainMessage(RunStartCheck::engineUnreachable());
            return false;
        }
        // The probe's engine stays warm for the first slot's first file.
        try {
            m_slots.front()->engineSlot->engine().obtain();
        } catch (const WordError &) {
            m_view.showPlainMessage(RunStartCheck::engineUnreachable());
            return false;
        }
        if (!inputs.adsText.isEmpty())
            WriteAdSnippet(m_appDir, inputs.adsText, CodePage::systemCodeSet());

        m_template = RunStartCheck::jobTemplate(inputs, m_appDir);
        m_timeoutSeconds = RunStartCheck::timeoutSeconds(inputs.timeoutText);
        claimOutputNames(m_template.FSavePath, inputs.format);

        QList<qint64> sizes;
        m_queue.clear();
        for (int row = 0; row < m_model.rowCount(); ++row) {
            m_queue.append(row);
            sizes.append(QFileInfo(m_model.row(row).path).size());
        }
        std::stable_sort(m_queue.begin(), m_queue.end(),
                         [&sizes](int a, int b) { return sizes[a] > sizes[b]; });
    } catch (const AdSnippetError &e) {
        m_view.showError(e.message());
        return false;
    } catch (const std::exception &e) {
        m_view.showError(QString::fromUtf8(e.what()));
        return false;
    }

    m_running = true;
    m_stopping = false;
    m_successCount = 0;
    m_failCount = 0;
    m_view.setRunControlsActive(true);
    for (const std::unique_ptr<Slot> &slot : m_slots)
        startNext(*slot);
    m_view.setWatchdogActive(true);
    return true;
}

void PoolRunController::claimOutputNames(const QString &folder, DocumentFormat format)
{
    // A file missing at the start never reaches its save in the one-at-a-time run, so it claims nothing.
    m_outputOfRow.clear();
    m_outputsOfRun.clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const FileListRow &listed = m_model.row(row);
        if (QFileInfo(listed.path).isFile())
            m_outputOfRow.insert(row, claimName(OutputPath::forListedName(folder, listed.name, format)));
    }
}

QString PoolRunController::claimName(const QString &path)
{
    QString candidate = path;
    for (int n = 2; m_outputsOfRun.contains(QDir::cleanPath(candidate)); ++n)
        candidate = OutputPath::numbered(path, n);
    m_outputsOfRun.insert(QDir::cleanPath(candidate));
    return candidate;
}

void PoolRunController::startNext(Slot &slot)
{
    if (m_stopping || m_queue.isEmpty())
        return;
    const int row = m_queue.takeFirst();
    m_model.setOutcome(row, JobOutcome::Running);
    const FileListRow &listed = m_model.row(row);
    CvType job = m_template;
    job.FName = listed.name;
    job.FPath = listed.path;
    job.FSize = listed.size;
    job.Findex = row;

    slot.row = row;
    slot.seconds = 0;
    slot.reported = false;
    slot.warm.setQuitAfterJob(m_settings.enginePerFile || slot.filesOnEngine + 1 >= m_settings.recycleAfter);
    auto *worker = new ConverFile(job, slot.warm, *this);
    connect(
        worker, &QThread::finished, this, [this, &slot] { jobEnded(slot); }, Qt::QueuedConnection);
    slot.worker = worker;
    worker->start();
}

void PoolRunController::jobEnded(Slot &slot)
{
    const int row = slot.row;
    slot.row = -1;
    slot.worker = nullptr;
    // A job that posted its outcome has called quit(); with the flag set, that ended the engine.
    if (slot.reported && slot.warm.quitsAfterJob())
        slot.filesOnEngine = 0;
    startNext(slot);
    emit rowFinished(row);

    const bool anyBusy =
        std::any_of(m_slots.cbegin(), m_slots.cend(), [](const auto &s) { return s->busy(); });
    if (!anyBusy && m_running) {
        m_running = false;
        m_view.setWatchdogActive(false);
        endEnginesLeft();
        m_view.setRunControlsActive(false);
        emit runFinished();
    }
}

void PoolRunController::endEnginesLeft()
{
    // Normally the last job of each slot has quit its engine; this catches an engine a job never
    // reached (the probe's, when every file was missing) or one whose job was stopped before it began.
    for (const std::unique_ptr<Slot> &slot : m_slots)
        endProcesses(slot->engineSlot->processes());
}

void PoolRunController::stop()
{
    m_stopping = true;
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        if (!slot->busy())
            continue;
        slot->warm.setQuitAfterJob(true);
        if (slot->worker)
            slot->worker->Terminate();
    }
}

void PoolRunController::endRunningEngines()
{
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        if (slot->busy())
            endProcesses(slot->engineSlot->processes());
    }
}

void PoolRunController::tick()
{
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        if (!slot->busy() || ++slot->seconds < m_timeoutSeconds)
            continue;
        slot->seconds = 0;
        endProcesses(slot->engineSlot->processes());
    }
}

PoolRunController::Slot *PoolRunController::slotOfRow(int row) const
{
    for (const std::unique_ptr<Slot> &slot : m_slots) {
        if (slot->row == row)
            return slot.get();
    }
    return nullptr;
}

void PoolRunController::setRowOutcome(int row, JobOutcome outcome)
{
    m_model.setOutcome(row, outcome);
}

void PoolRunController::jobSucceeded(int row)
{
    m_model.setOutcome(row, JobOutcome::Converted);
    ++m_successCount;
    if (Slot *slot = slotOfRow(row)) {
        slot->reported = true;
        ++slot->filesOnEngine;
        // A slot that gets no further file ends its engine with this job rather than at the run's end.
        if (m_stopping || m_queue.isEmpty())
            slot->warm.setQuitAfterJob(true);
    }
}

void PoolRunController::jobFailed(int row)
{
    m_model.setOutcome(row, JobOutcome::Failed);
    ++m_failCount;
    // The engine may have died or hung during the file; the next file gets a fresh one.
    if (Slot *slot = slotOfRow(row)) {
        slot->reported = true;
        slot->warm.setQuitAfterJob(true);
    }
}

QString PoolRunController::claimOutputPath(int row, const QString &path)
{
    const auto claimed = m_outputOfRow.constFind(row);
    return claimed != m_outputOfRow.cend() ? *claimed : claimName(path);
}
