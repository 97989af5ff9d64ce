// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/ConversionWatchdog.h"

#include "run/RunController.h"
#include "run/WordProcesses.h"

ConversionWatchdog::ConversionWatchdog(RunController &run, WordProcesses &processes)
    : m_run(run), m_processes(processes)
{
}

void ConversionWatchdog::tmr1Timer()
{
    ++m_run.RTime;
    if (m_run.RTime >= m_run.CTime) {
        m_run.RTime = 0;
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
