// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/RunController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

// Runs the event loop until the run has ended; the bound only keeps a broken run from hanging the
// test, it measures nothing. Workers delete themselves afterwards, so their deletions are flushed too.
inline bool waitForRunEnd(RunController &run)
{
    if (run.isRunning()) {
        QEventLoop loop;
        QObject::connect(&run, &RunController::runFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !run.isRunning();
}
