// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/ConversionWatchdog.h"

#include "run/WordProcesses.h"

void ConversionWatchdog::tmr1Timer()
{
    for (Count &slot : m_counts) {
        if (!slot.processes)
            continue;
        ++slot.RTime;
        // A slot's count goes up once per tick and fires on the tick it reaches m_CTime; with a
        // timeout of 3, ticks bring it to 1, 2 and then 3, which ends the engine.
        if (slot.RTime >= m_CTime) {
            slot.RTime = 0;
            KillWordProcess(*slot.processes);
        }
    }
}

void ConversionWatchdog::KillWordProcess()
{
    for (const Count &slot : m_counts) {
        if (slot.processes)
            KillWordProcess(*slot.processes);
    }
}

void ConversionWatchdog::KillWordProcess(WordProcesses &processes)
{
    // Checking isRunning first means kill is asked only when this slot's engine has a process.
    try {
        if (processes.isRunning())
            processes.kill();
    } catch (...) {
        // Nothing of the watchdog's work reaches the user.
    }
}

void ConversionWatchdog::jobStarted(int slot, WordProcesses &processes)
{
    // A slot reused for its next job overwrites its old count, so the new job starts from 0.
    count(slot) = Count{&processes, 0};
}

void ConversionWatchdog::jobEnded(int slot)
{
    count(slot) = Count{};
}

int ConversionWatchdog::RTime(int slot) const
{
    // A slot never started reads as 0 rather than growing the list, which keeps this method const.
    return slot < int(m_counts.size()) ? m_counts[std::size_t(slot)].RTime : 0;
}

ConversionWatchdog::Count &ConversionWatchdog::count(int slot)
{
    // The list grows on a slot's first use; any slots skipped over get empty counts, which
    // tmr1Timer passes by.
    if (slot >= int(m_counts.size()))
        m_counts.resize(std::size_t(slot) + 1);
    return m_counts[std::size_t(slot)];
}
