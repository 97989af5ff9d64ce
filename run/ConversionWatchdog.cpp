// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/ConversionWatchdog.h"

#include "run/RunController.h"
#include "run/WordProcesses.h"

ConversionWatchdog::ConversionWatchdog(const RunController &run, WordProcesses &processes, QObject *parent)
    : QObject(parent), m_processes(processes)
{
    connect(&run, &RunController::runStarted, this, &ConversionWatchdog::setTimeout);
    connect(&run, &RunController::jobStarted, this, &ConversionWatchdog::resetCount);
    connect(&run, &RunController::rowFinished, this, &ConversionWatchdog::resetCount);
}

void ConversionWatchdog::tmr1Timer()
{
    ++m_RTime;
    if (m_RTime >= m_CTime) {
        m_RTime = 0;
        KillWordProcess();
    }
}

void ConversionWatchdog::KillWordProcess()
{
    try {
        if (m_processes.isRunning())
            m_processes.kill();
    } catch (...) {
        // Nothing of the watchdog's work reaches the user.
    }
}
