// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "platform/VersionRecord.h"
#include "run/ConversionWatchdog.h"
#include "run/FileListFill.h"
#include "run/RunController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

BatchCommand::BatchCommand(WordEngine &engine, WordProcesses &engineProcesses, const QString &appDir,
                           QTextStream &out, QTextStream &err)
    : m_engine(engine), m_engineProcesses(engineProcesses), m_appDir(appDir), m_out(out), m_err(err)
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
    for (const QString &path : options.paths) {
        const QFileInfo entry(path);
        if (entry.isDir())
            FileListFill::addFolderFiles(m_fileList, entry.absoluteFilePath(), decimalPoint);
        else
            FileListFill::addChosenFile(m_fileList, entry.absoluteFilePath(), decimalPoint);
    }

    RunController controller(m_fileList, m_engine, *this, m_appDir);
    ConversionWatchdog watchdog(controller, m_engineProcesses);
    QObject::connect(&m_tmr1, &QTimer::timeout, &controller, [&watchdog] { watchdog.tmr1Timer(); });
    QEventLoop loop;
    QObject::connect(&controller, &RunController::rowFinished, [this](int row) {
        const FileListRow &finished = m_fileList.row(row);
        m_out << finished.path << '\t' << finished.status() << '\n' << Qt::flush;
    });
    QObject::connect(&controller, &RunController::runFinished, &loop, &QEventLoop::quit);
    if (!controller.start())
        return 1;
    loop.exec();
    // The last worker deletes itself once its handler has run; let it go before the controller does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Every file not converted counts as failed, also a missing one that no engine step saw.
    const int succeeded = controller.successCount();
    const int failed = m_fileList.rowCount() - succeeded;
    m_out << QStringLiteral("succeeded: %1, failed: %2\n").arg(succeeded).arg(failed) << Qt::flush;
    return failed == 0 ? 0 : 1;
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
