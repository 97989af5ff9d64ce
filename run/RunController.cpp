// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/RunController.h"

#include "conversion/ConverFile.h"
#include "conversion/OutputPath.h"
#include "conversion/WriteAdSnippet.h"
#include "platform/CodePage.h"
#include "platform/word/WordError.h"
#include "run/EngineSlotSource.h"
#include "run/FileListModel.h"
#include "run/RunStartCheck.h"
#include "run/RunView.h"
#include "run/WarmWordEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

struct RunController::Slot
{
    Slot(int number, std::unique_ptr<EngineSlot> claimed)
        : index(number), engineSlot(std::move(claimed)), warm(engineSlot->engine())
    {
    }

    bool busy() const { return row >= 0; }

    const int index;
    std::unique_ptr<EngineSlot> engineSlot;
    WarmWordEngine warm;
    int row = -1;             // the row of the job under way; -1 when idle
    int filesOnEngine = 0;    // files the running engine has converted
    bool reported = false;    // the job under way has posted its success or failure
    bool engineEnded = false; // the last job quit the engine and none has been obtained since
    QPointer<ConverFile> worker;
};

RunController::RunController(FileListModel &model, EngineSlotSource &engineSlots, RunView &view,
                             const QString &appDir, Settings settings, QObject *parent)
    : QObject(parent), m_model(model), m_engineSlots(engineSlots), m_view(view), m_appDir(appDir),
      m_settings(settings)
{
}

RunController::~RunController() = default;

bool RunController::start()
{
    try {
        const RunInputs inputs = m_view.runInputs();
        if (const QString tip = RunStartCheck::problem(inputs, m_model.rowCount()); !tip.isEmpty()) {
            m_view.ShowTip(tip);
            return false;
        }
        if (!claimEngines()) {
            m_view.showPlainMessage(RunStartCheck::engineUnreachable());
            return false;
        }
        if (!inputs.adsText.isEmpty())
            WriteAdSnippet(m_appDir, inputs.adsText, CodePage::systemCodeSet());
        StartConversion(inputs);
        return true;
    } catch (const AdSnippetError &e) {
        releaseEngines();
        m_view.showError(e.message());
    } catch (const std::exception &e) {
        releaseEngines();
        m_view.showError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool RunController::claimEngines()
{
    const int wanted = std::max(1, std::min(m_settings.engineSlots, m_model.rowCount()));
    std::vector<std::unique_ptr<EngineSlot>> claimed = m_engineSlots.claim(wanted);
    for (std::unique_ptr<EngineSlot> &engineSlot : claimed)
        ThrObj.push_back(std::make_unique<Slot>(int(ThrObj.size()), std::move(engineSlot)));
    if (ThrObj.empty())
        return false;
    // The probe's connection is dropped without quit: its engine stays warm for the first file.
    try {
        ThrObj.front()->engineSlot->engine().obtain();
    } catch (const WordError &) {
        releaseEngines();
        return false;
    }
    return true;
}

void RunController::releaseEngines()
{
    // Normally each slot's last job has quit its engine; this ends one a job never reached (the probe's
    // when every file was missing, or when the run could not start) before the slot is given back.
    for (const std::unique_ptr<Slot> &slot : ThrObj) {
        if (!slot->engineEnded)
            ConversionWatchdog::KillWordProcess(slot->engineSlot->processes());
    }
    ThrObj.clear();
}

void RunController::StartConversion(const RunInputs &inputs)
{
    const int CTime = RunStartCheck::timeoutSeconds(inputs.timeoutText);
    ThrMsg = RunStartCheck::jobTemplate(inputs, m_appDir);
    claimOutputNames(inputs.format);
    m_order = startOrder();
    ThrStop = false;
    ThrFindex = 0;

    m_view.setRunControlsActive(true);
    SuccessCount = 0;
    FailCount = 0;

    m_running = true;
    m_watchdog.setTimeout(CTime);
    emit runStarted(CTime);
    for (const std::unique_ptr<Slot> &slot : ThrObj) {
        startRow(*slot);
        m_view.setStatusText(progressText());
    }
    m_view.setWatchdogActive(true);
}

QList<int> RunController::startOrder() const
{
    QList<int> order;
    QList<qint64> sizes;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        order.append(row);
        if (m_settings.largestFirst)
            sizes.append(QFileInfo(m_model.row(row).path).size());
    }
    if (m_settings.largestFirst)
        std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) { return sizes[a] > sizes[b]; });
    return order;
}

void RunController::claimOutputNames(DocumentFormat format)
{
    // A file missing at the start never reaches its save, so it claims nothing.
    m_outputOfRow.clear();
    m_outputsOfRun.clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const FileListRow &listed = m_model.row(row);
        if (QFileInfo(listed.path).isFile())
            m_outputOfRow.insert(row,
                                 claimName(OutputPath::forListedName(ThrMsg.FSavePath, listed.name, format)));
    }
}

QString RunController::claimName(const QString &path)
{
    // A later job of the same run with the same base name gets "name (2).doc", "name (3).doc", ...
    // A document from before the run is still replaced.
    QString candidate = path;
    for (int n = 2; m_outputsOfRun.contains(QDir::cleanPath(candidate)); ++n)
        candidate = OutputPath::numbered(path, n);
    m_outputsOfRun.insert(QDir::cleanPath(candidate));
    return candidate;
}

void RunController::startRow(Slot &slot)
{
    if (!rowsLeft())
        return;
    const int row = m_order.at(ThrFindex);
    if (m_view.followCurrentRow())
        m_view.FocusListRow(row);
    m_model.setOutcome(row, JobOutcome::Running);

    const FileListRow &listed = m_model.row(row);
    ThrMsg.FName = listed.name;
    ThrMsg.FPath = listed.path;
    ThrMsg.FSize = listed.size;
    ThrMsg.Findex = row;
    ++ThrFindex;

    slot.row = row;
    slot.reported = false;
    slot.warm.startJob(m_settings.enginePerFile || slot.filesOnEngine + 1 >= m_settings.recycleAfter);
    auto *worker = new ConverFile(ThrMsg, slot.warm, *this);
    connect(
        worker, &QThread::finished, this, [this, &slot] { ThreadTerminated(slot); }, Qt::QueuedConnection);
    slot.worker = worker;
    m_watchdog.jobStarted(slot.index, slot.engineSlot->processes());
    worker->start();
    emit jobStarted(row);
}

void RunController::ThreadTerminated(Slot &slot)
{
    if (!slot.busy())
        return;
    const int row = slot.row;
    slot.row = -1;
    slot.worker = nullptr;
    m_watchdog.jobEnded(slot.index);
    // A job that posted its outcome has called quit(); with the flag set, that ended the engine. A job
    // that never asked for the engine (a missing file) leaves it as it was.
    if (slot.warm.obtainedDuringJob())
        slot.engineEnded = slot.reported && slot.warm.quitsAfterJob();
    if (slot.engineEnded)
        slot.filesOnEngine = 0;
    try {
        startRow(slot);
    } catch (...) {
        // Whatever failed above, the run must still be able to end below.
    }

    m_view.setStatusText(progressText());
    if (std::none_of(ThrObj.cbegin(), ThrObj.cend(), [](const auto &s) { return s->busy(); }))
        endRun();
    emit rowFinished(row);
    if (!m_running)
        emit runFinished();
}

void RunController::endRun()
{
    m_running = false;
    m_view.setRunControlsActive(false);
    m_view.setWatchdogActive(false);
    m_view.setStatusText(QStringLiteral("已结束！"));
    releaseEngines();
}

void RunController::stop()
{
    ThrStop = true;
    for (const std::unique_ptr<Slot> &slot : ThrObj) {
        if (!slot->busy())
            continue;
        slot->warm.setQuitAfterJob(true);
        if (slot->worker)
            slot->worker->Terminate();
    }
    m_view.setStatusText(QStringLiteral("手动停止，正在等待线程结束！"));
}

bool RunController::rowsLeft() const
{
    return !ThrStop && ThrFindex < m_order.size();
}

RunController::Slot *RunController::slotOfRow(int row) const
{
    for (const std::unique_ptr<Slot> &slot : ThrObj) {
        if (slot->row == row)
            return slot.get();
    }
    return nullptr;
}

QString RunController::progressText() const
{
    return QStringLiteral("正在转换文档，成功:%1    失败:%2").arg(SuccessCount).arg(FailCount);
}

void RunController::setRowOutcome(int row, JobOutcome outcome)
{
    m_model.setOutcome(row, outcome);
}

void RunController::jobSucceeded(int row)
{
    m_model.setOutcome(row, JobOutcome::Converted);
    ++SuccessCount;
    if (Slot *slot = slotOfRow(row)) {
        slot->reported = true;
        ++slot->filesOnEngine;
        // A slot that gets no further file ends its engine with this job rather than at the run's end.
        if (!rowsLeft())
            slot->warm.setQuitAfterJob(true);
    }
}

void RunController::jobFailed(int row)
{
    m_model.setOutcome(row, JobOutcome::Failed);
    ++FailCount;
    // The engine may have died or hung during the file; the next file gets a fresh one.
    if (Slot *slot = slotOfRow(row)) {
        slot->reported = true;
        slot->warm.setQuitAfterJob(true);
    }
}

QString RunController::claimOutputPath(int row, const QString &path)
{
    const auto claimed = m_outputOfRow.constFind(row);
    return claimed != m_outputOfRow.cend() ? *claimed : claimName(path);
}
