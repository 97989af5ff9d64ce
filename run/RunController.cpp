// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/RunController.h"

#include "conversion/ConverFile.h"
#include "conversion/OutputPath.h"
#include "conversion/WriteAdSnippet.h"
#include "platform/CodePage.h"
#include "platform/word/WordEngine.h"
#include "platform/word/WordError.h"
#include "run/FileListModel.h"
#include "run/RunStartCheck.h"
#include "run/RunView.h"

#include <QDir>

RunController::RunController(FileListModel &model, WordEngine &engine, RunView &view, const QString &appDir,
                             QObject *parent)
    : QObject(parent), m_model(model), m_engine(engine), m_view(view), m_appDir(appDir)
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

        // The probe's connection is dropped, without quit, once the first worker is under way.
        std::unique_ptr<WordApplication> probe;
        try {
            probe = m_engine.obtain();
        } catch (const WordError &) {
            m_view.showPlainMessage(RunStartCheck::engineUnreachable());
            return false;
        }

        if (!inputs.adsText.isEmpty())
            WriteAdSnippet(m_appDir, inputs.adsText, CodePage::systemCodeSet());
        StartConversion(inputs);
        return true;
    } catch (const AdSnippetError &e) {
        m_view.showError(e.message());
        return false;
    } catch (const std::exception &e) {
        m_view.showError(QString::fromUtf8(e.what()));
        return false;
    }
}

void RunController::StartConversion(const RunInputs &inputs)
{
    const int CTime = RunStartCheck::timeoutSeconds(inputs.timeoutText);
    ThrStop = false;
    ThrFindex = 0;
    ThrMsg = RunStartCheck::jobTemplate(inputs, m_appDir);

    m_view.setRunControlsActive(true);
    SuccessCount = 0;
    FailCount = 0;
    m_outputsOfRun.clear();

    m_running = true;
    emit runStarted(CTime);
    startRow();
    m_view.setStatusText(progressText());
    m_view.setWatchdogActive(true);
}

void RunController::startRow()
{
    if (m_view.followCurrentRow())
        m_view.FocusListRow(ThrFindex);
    m_model.setOutcome(ThrFindex, JobOutcome::Running);

    const FileListRow &row = m_model.row(ThrFindex);
    ThrMsg.FName = row.name;
    ThrMsg.FPath = row.path;
    ThrMsg.FSize = row.size;
    ThrMsg.Findex = ThrFindex;
    ++ThrFindex;

    auto *worker = new ConverFile(ThrMsg, m_engine, *this);
    connect(
        worker, &QThread::finished, this, [this, worker] { ThreadTerminated(worker); }, Qt::QueuedConnection);
    ThrWorker = worker;
    m_workerRow = ThrMsg.Findex;
    worker->start();
    emit jobStarted(m_workerRow);
}

void RunController::ThreadTerminated(ConverFile *Sender)
{
    if (Sender != ThrWorker)
        return;
    const int row = m_workerRow;
    ThrWorker = nullptr;
    try {
        if (!ThrStop && ThrFindex < m_model.rowCount())
            startRow();
    } catch (...) {
        // Whatever failed above, the run must still be able to end below.
    }

    m_view.setStatusText(progressText());
    if (!ThrWorker) {
        m_running = false;
        m_view.setRunControlsActive(false);
        m_view.setWatchdogActive(false);
        m_view.setStatusText(QStringLiteral("已结束！"));
    }
    emit rowFinished(row);
    if (!m_running)
        emit runFinished();
}

void RunController::stop()
{
    ThrStop = true;
    if (ThrWorker)
        ThrWorker->Terminate();
    m_view.setStatusText(QStringLiteral("手动停止，正在等待线程结束！"));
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
}

void RunController::jobFailed(int row)
{
    m_model.setOutcome(row, JobOutcome::Failed);
    ++FailCount;
}

QString RunController::claimOutputPath(int, const QString &path)
{
    // A later job of the same run with the same base name gets "name (2).doc", "name (3).doc", ...
    // A document from before the run is still replaced.
    QString candidate = path;
    for (int n = 2; m_outputsOfRun.contains(QDir::cleanPath(candidate)); ++n)
        candidate = OutputPath::numbered(path, n);
    m_outputsOfRun.insert(QDir::cleanPath(candidate));
    return candidate;
}
