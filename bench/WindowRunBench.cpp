// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// Timing driver for bench/window_vs_batch.sh; never run as a test. Runs the window's run core without a
// window, as the tests drive it: the window's one engine slot of the program folder this copy lies in,
// the list filled as the file dialog fills it, the start button's inputs, one job at a time.
//   window_run_bench [--engine-per-file] <output-folder> <file>...
// --engine-per-file gives the window's former run (an engine started and quit for every file). Prints
// the run's seconds and its counts.
#include "run/FileListFill.h"
#include "run/FileListModel.h"
#include "run/OwnEngineSlots.h"
#include "run/RunController.h"
#include "run/RunView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// The controls as a user leaves them for a plain run: an output folder, the default timeout.
class BenchView : public RunView
{
public:
    explicit BenchView(const QString &outputFolder)
    {
        m_inputs.outputFolder = outputFolder;
        m_inputs.timeoutText = QStringLiteral("180");
    }

    RunInputs runInputs() const override { return m_inputs; }
    bool followCurrentRow() const override { return false; }
    void setRunControlsActive(bool) override {}
    void setWatchdogActive(bool) override {}
    void setStatusText(const QString &) override {}
    void FocusListRow(int) override {}
    void ShowTip(const QString &Msg) override { std::fprintf(stderr, "%s\n", qPrintable(Msg)); }
    void showPlainMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void showError(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }

private:
    RunInputs m_inputs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    RunSettings settings;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--engine-per-file")) {
        settings.enginePerFile = true;
        arguments.removeFirst();
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: window_run_bench [--engine-per-file] <output-folder> <file>...\n");
        return 2;
    }

    const QString programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    OwnEngineSlots engineSlots = OwnEngineSlots::forWindow(programDir);
    FileListModel fileList;
    for (const QString &file : arguments.mid(1))
        FileListFill::addChosenFile(fileList, QFileInfo(file).absoluteFilePath(), QStringLiteral("."));
    BenchView view(QFileInfo(arguments.first()).absoluteFilePath() + QLatin1Char('/'));
    RunController run(fileList, engineSlots, view, programDir, settings);

    QEventLoop loop;
    QObject::connect(&run, &RunController::runFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    if (!run.start())
        return 1;
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::printf("%.3f s, succeeded %d, failed %d\n", seconds, run.successCount(), run.failCount());
    return run.successCount() == fileList.rowCount() ? 0 : 1;
}
