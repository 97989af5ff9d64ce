// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "cli/PathList.h"
#include "cli/ProgressLine.h"
#include "platform/UsableCpus.h"
#include "platform/VersionRecord.h"
#include "run/ConversionWatchdog.h"
#include "run/EngineSlotSource.h"
#include "run/FileListFill.h"
#include "run/PoolRunController.h"
#include "run/RunController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <algorithm>

namespace {

// Erases the terminal line the cursor is on.
const QString ClearLine = QStringLiteral("\r\x1b[K");

} // namespace

BatchCommand::BatchCommand(EngineSlotSource &engineSlots, const QString &appDir, QTextStream &out,
                           QTextStream &err)
    : m_slots(engineSlots), m_appDir(appDir), m_out(out), m_err(err)
{
    m_tmr1.setInterval(1000);
}

int BatchCommand::run(const QStringList &arguments)
{
    const auto parsed = BatchOptions::parse(arguments);
    if (const QString *problem = std::get_if<QString>(&parsed)) {
        if (problem->isEmpty()) {
            m_out << BatchOptions::usage() << Qt::flush;
            return 0;
        }
        m_err << *problem << '\n' << BatchOptions::usage() << Qt::flush;
        return 2;
    }
    const BatchOptions &options = std::get<BatchOptions>(parsed);
    if (options.showVersion) {
        m_out << QStringLiteral("quillmaker-batch %1\n")
                     .arg(readFileVersionText(QCoreApplication::applicationFilePath()))
              << Qt::flush;
        return 0;
    }

    m_inputs = RunInputs();
    m_inputs.outputFolder = options.outputFolder;
    m_inputs.timeoutText = options.timeoutText;
    m_inputs.deleteSource = options.deleteSource;
    m_inputs.format = options.format;
    if (!options.adFile.isEmpty()) {
        QFile adFile(options.adFile);
        if (!adFile.open(QIODevice::ReadOnly)) {
            m_err << QStringLiteral("Cannot read the advertisement file '%1': %2\n")
                         .arg(options.adFile, adFile.errorString())
                  << Qt::flush;
            return 2;
        }
        m_inputs.addAds = true;
        m_inputs.adsText = QString::fromUtf8(adFile.readAll());
        m_inputs.adsAtHead = options.adHead;
        m_inputs.adsAtTail = options.adTail;
    }

    m_fileList.clear();
    const QString decimalPoint = QLocale::system().decimalPoint();
    const auto add = [this, &decimalPoint](const QString &path) {
        const QFileInfo entry(path);
        if (entry.isDir())
            FileListFill::addFolderFiles(m_fileList, entry.absoluteFilePath(), decimalPoint);
        else
            FileListFill::addChosenFile(m_fileList, entry.absoluteFilePath(), decimalPoint);
    };
    for (const QString &path : options.paths) {
        if (path != QLatin1String("-")) {
            add(path);
        } else if (m_in) {
            for (const QString &piped : PathList::read(*m_in, options.nulSeparated))
                add(piped);
        }
    }

    const int jobs = options.jobs > 0 ? options.jobs : usableCpuCount();
    std::vector<std::unique_ptr<EngineSlot>> engineSlots =
        m_slots.claim(std::max(1, std::min(jobs, m_fileList.rowCount())));

    m_signal = 0;
    m_filesDone = 0;
    m_clock.start();
    QEventLoop loop;
    std::unique_ptr<RunController> oneAtATime;
    std::unique_ptr<ConversionWatchdog> watchdog;
    std::unique_ptr<PoolRunController> pool;
    QObject *controller = nullptr;
    bool started = false;
    if (jobs == 1 && options.enginePerFile && !engineSlots.empty()) {
        EngineSlot &slot = *engineSlots.front();
        oneAtATime = std::make_unique<RunController>(m_fileList, slot.engine(), *this, m_appDir);
        watchdog = std::make_unique<ConversionWatchdog>(*oneAtATime, slot.processes());
        QObject::connect(&m_tmr1, &QTimer::timeout, oneAtATime.get(), [&watchdog] { watchdog->tmr1Timer(); });
        QObject::connect(oneAtATime.get(), &RunController::rowFinished,
                         [this, &options](int row) { fileFinished(row, options.quiet); });
        QObject::connect(oneAtATime.get(), &RunController::runFinished, &loop, &QEventLoop::quit);
        m_stop = [&oneAtATime] { oneAtATime->stop(); };
        m_endRunning = [&watchdog] { watchdog->KillWordProcess(); };
        controller = oneAtATime.get();
        started = oneAtATime->start();
    } else {
        pool = std::make_unique<PoolRunController>(
            m_fileList, std::move(engineSlots), *this, m_appDir,
            PoolRunController::Settings{options.recycleAfter, options.enginePerFile});
        QObject::connect(&m_tmr1, &QTimer::timeout, pool.get(), [&pool] { pool->tick(); });
        QObject::connect(pool.get(), &PoolRunController::rowFinished,
                         [this, &options](int row) { fileFinished(row, options.quiet); });
        QObject::connect(pool.get(), &PoolRunController::runFinished, &loop, &QEventLoop::quit);
        m_stop = [&pool] { pool->stop(); };
        m_endRunning = [&pool] { pool->endRunningEngines(); };
        controller = pool.get();
        started = pool->start();
    }
    if (m_progressShown)
        QObject::connect(&m_tmr1, &QTimer::timeout, controller, [this] { drawProgress(); });
    if (!started) {
        m_stop = nullptr;
        m_endRunning = nullptr;
        return 1;
    }
    drawProgress();
    loop.exec();
    m_stop = nullptr;
    m_endRunning = nullptr;
    clearProgress();
    // The last worker deletes itself once its handler has run; let it go before the controller does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Every file not converted counts as failed, also a missing one that no engine step saw.
    const int succeeded = oneAtATime ? oneAtATime->successCount() : pool->successCount();
    const int failed = m_fileList.rowCount() - succeeded;
    m_out << QStringLiteral("succeeded: %1, failed: %2\n").arg(succeeded).arg(failed) << Qt::flush;
    if (m_signal != 0)
        return 128 + m_signal;
    return failed == 0 ? 0 : 1;
}

void BatchCommand::interrupt(int signal)
{
    if (m_signal != 0) {
        // A second interrupt does not wait for the bound.
        if (m_endRunning)
            m_endRunning();
        return;
    }
    m_signal = signal;
    if (!m_stop)
        return;
    m_stop();
    QTimer::singleShot(m_interruptBound, &m_tmr1, [this] {
        if (m_endRunning)
            m_endRunning();
    });
}

void BatchCommand::fileFinished(int row, bool quiet)
{
    ++m_filesDone;
    if (!quiet) {
        clearProgress();
        const FileListRow &finished = m_fileList.row(row);
        m_out << finished.path << '\t' << finished.status() << '\n' << Qt::flush;
    }
    drawProgress();
}

void BatchCommand::drawProgress()
{
    if (!m_progressShown)
        return;
    m_err << ClearLine << ProgressLine::text(m_filesDone, m_fileList.rowCount(), m_clock.elapsed() / 1000.0)
          << Qt::flush;
}

void BatchCommand::clearProgress()
{
    if (m_progressShown)
        m_err << ClearLine << Qt::flush;
}

void BatchCommand::setWatchdogActive(bool active)
{
    if (active)
        m_tmr1.start();
    else
        m_tmr1.stop();
}

void BatchCommand::ShowTip(const QString &Msg)
{
    if (!Msg.isEmpty())
        m_err << Msg << '\n' << Qt::flush;
}

void BatchCommand::showPlainMessage(const QString &text)
{
    m_err << text << '\n' << Qt::flush;
}

void BatchCommand::showError(const QString &text)
{
    m_err << text << '\n' << Qt::flush;
}
