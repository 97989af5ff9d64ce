// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "cli/PathList.h"
#include "cli/ProgressLine.h"
#include "platform/UsableCpus.h"
#include "platform/VersionRecord.h"
#include "run/FileListFill.h"
#include "run/RunController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace {

// Erases the terminal line the cursor is on.
const QString ClearLine = QStringLiteral("\r\x1b[K");

// A jobs value of 0 or less means the count of CPUs this process may use.
RunController::Settings runSettings(const BatchOptions &options)
{
    RunController::Settings settings;
    settings.engineSlots = options.jobs > 0 ? options.jobs : usableCpuCount();
    settings.recycleAfter = options.recycleAfter;
    settings.enginePerFile = options.enginePerFile;
    // One engine per file, one at a time, is the window's former run: the list's order too.
    settings.largestFirst = !(settings.engineSlots == 1 && options.enginePerFile);
    return settings;
}

} // namespace

BatchCommand::BatchCommand(EngineSlotSource &engineSlots, const QString &appDir, QTextStream &out,
                           QTextStream &err)
    : m_slots(engineSlots), m_appDir(appDir), m_out(out), m_err(err)
{
    // One-second tick; it only runs between setWatchdogActive(true) and setWatchdogActive(false).
    m_tmr1.setInterval(1000);
}

int BatchCommand::run(const QStringList &arguments)
{
    // Parsing yields either a text that explains a problem, where an empty text means --help, or
    // the options themselves.
    const auto parsed = BatchOptions::parse(arguments);
    if (const QString *problem = std::get_if<QString>(&parsed))
        return explain(*problem);
    const BatchOptions &options = std::get<BatchOptions>(parsed);
    // Version output comes before the inputs are read, so --version needs no --out and no paths.
    if (options.showVersion)
        return printVersion();
    // An unreadable advertisement file counts as wrong arguments and gives 2, before any file is
    // listed.
    if (!readInputs(options))
        return 2;
    fillList(options);
    return convert(options);
}

int BatchCommand::explain(const QString &problem)
{
    // --help is the empty problem.
    if (problem.isEmpty()) {
        m_out << BatchOptions::usage() << Qt::flush;
        return 0;
    }
    m_err << problem << '\n' << BatchOptions::usage() << Qt::flush;
    return 2;
}

int BatchCommand::printVersion()
{
    m_out << QStringLiteral("quillmaker-batch %1\n")
                 .arg(readFileVersionText(QCoreApplication::applicationFilePath()))
          << Qt::flush;
    return 0;
}

bool BatchCommand::readInputs(const BatchOptions &options)
{
    // Reset first, so advertisement settings from an earlier call never carry over into this run.
    m_inputs = RunInputs();
    m_inputs.outputFolder = options.outputFolder;
    m_inputs.timeoutText = options.timeoutText;
    m_inputs.deleteSource = options.deleteSource;
    m_inputs.format = options.format;
    if (options.adFile.isEmpty())
        return true;
    QFile adFile(options.adFile);
    if (!adFile.open(QIODevice::ReadOnly)) {
        m_err << QStringLiteral("Cannot read the advertisement file '%1': %2\n")
                     .arg(options.adFile, adFile.errorString())
              << Qt::flush;
        return false;
    }
    m_inputs.addAds = true;
    // The whole fragment is read as UTF-8.
    m_inputs.adsText = QString::fromUtf8(adFile.readAll());
    m_inputs.adsAtHead = options.adHead;
    m_inputs.adsAtTail = options.adTail;
    return true;
}

void BatchCommand::fillList(const BatchOptions &options)
{
    m_fileList.clear();
    // The system locale's decimal point is passed to FileListFill for every path added.
    const QString decimalPoint = QLocale::system().decimalPoint();
    const auto add = [this, &decimalPoint](const QString &path) {
        const QFileInfo entry(path);
        // Folders go through addFolderFiles; any other path, including one that does not exist, is
        // added as a chosen file and so becomes a row that can fail.
        if (entry.isDir())
            FileListFill::addFolderFiles(m_fileList, entry.absoluteFilePath(), decimalPoint);
        else
            FileListFill::addChosenFile(m_fileList, entry.absoluteFilePath(), decimalPoint);
    };
    for (const QString &path : options.paths) {
        // The path "-" is replaced by the paths read from the input stream; without an input
        // stream it adds nothing.
        if (path != QLatin1String("-")) {
            add(path);
        } else if (m_in) {
            for (const QString &piped : PathList::read(*m_in, options.nulSeparated))
                add(piped);
        }
    }
}

int BatchCommand::convert(const BatchOptions &options)
{
    RunController run(m_fileList, m_slots, *this, m_appDir, runSettings(options));
    QEventLoop loop;
    // The run is the context object of both tick connections, so they are dropped when the
    // controller is destroyed at the end of this method; they are called in the order connected,
    // the watchdog first.
    QObject::connect(&m_tmr1, &QTimer::timeout, &run, [&run] { run.watchdog().tmr1Timer(); });
    if (m_progressShown)
        QObject::connect(&m_tmr1, &QTimer::timeout, &run, [this] { drawProgress(); });
    QObject::connect(&run, &RunController::rowFinished,
                     [this, quiet = options.quiet](int row) { fileFinished(row, quiet); });
    QObject::connect(&run, &RunController::runFinished, &loop, &QEventLoop::quit);

    // Counters and the signal are reset for this run, so a signal recorded before the run does not
    // survive into it.
    m_signal = 0;
    m_filesDone = 0;
    m_clock.start();
    // Published before start() so that interrupt() can reach the run; cleared on every way out, so
    // a late signal or bound timer finds no run.
    m_run = &run;
    if (!run.start()) {
        m_run = nullptr;
        return 1;
    }
    // Draws 0 of N at once instead of waiting a second for the first tick.
    drawProgress();
    loop.exec();
    m_run = nullptr;
    // Cleared before the summary, so the summary does not share a line with the progress text.
    clearProgress();
    // The last worker deletes itself once its handler has run; let it go before the controller does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return summary(run.successCount());
}

int BatchCommand::summary(int succeeded)
{
    // Every file not converted counts as failed, also a missing one that no engine step saw.
    const int failed = m_fileList.rowCount() - succeeded;
    m_out << QStringLiteral("succeeded: %1, failed: %2\n").arg(succeeded).arg(failed) << Qt::flush;
    // An interrupt outranks the counts: SIGINT (2) gives 130 and SIGTERM (15) gives 143, even when
    // every file succeeded.
    if (m_signal != 0)
        return 128 + m_signal;
    return failed == 0 ? 0 : 1;
}

void BatchCommand::interrupt(int signal)
{
    if (m_signal != 0) {
        // A second interrupt does not wait for the bound.
        if (m_run)
            m_run->watchdog().KillWordProcess();
        return;
    }
    // The first signal is recorded even with no run under way.
    m_signal = signal;
    if (!m_run)
        return;
    m_run->stop();
    // The timer is the context, so the delayed kill is dropped along with this object; it checks
    // m_run again because the run may have ended within the bound, 5000 ms by default.
    QTimer::singleShot(m_interruptBound, &m_tmr1, [this] {
        if (m_run)
            m_run->watchdog().KillWordProcess();
    });
}

void BatchCommand::fileFinished(int row, bool quiet)
{
    ++m_filesDone;
    if (!quiet) {
        // The progress line is erased first, so the file's line starts on a clean line of the
        // terminal.
        clearProgress();
        const FileListRow &finished = m_fileList.row(row);
        // Written to stdout as path, tab, status, one line per finished file.
        m_out << finished.path << '\t' << finished.status() << '\n' << Qt::flush;
    }
    drawProgress();
}

void BatchCommand::drawProgress()
{
    if (!m_progressShown)
        return;
    // A carriage return and an erase-line sequence redraw the line in place; milliseconds become
    // seconds, so 2500 ms shows as 2.5.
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
    // The controller switches the tick, which both feeds the watchdog and redraws the progress
    // line.
    if (active)
        m_tmr1.start();
    else
        m_tmr1.stop();
}

void BatchCommand::ShowTip(const QString &Msg)
{
    // An empty tip writes nothing, not even a blank line.
    if (!Msg.isEmpty())
        m_err << Msg << '\n' << Qt::flush;
}

void BatchCommand::showPlainMessage(const QString &text)
{
    // Messages go to stderr, so during a run stdout carries only the per-file lines and the
    // summary.
    m_err << text << '\n' << Qt::flush;
}

void BatchCommand::showError(const QString &text)
{
    m_err << text << '\n' << Qt::flush;
}
