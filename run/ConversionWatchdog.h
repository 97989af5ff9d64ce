// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <vector>

class WordProcesses;

// The watchdog of a run, without a window or timer of its own: the front end ticks it once a second
// while a run is active. It counts the seconds of each engine slot's current job and, when one count
// reaches the run's timeout, ends that slot's engine processes only; the job's pending engine call then
// fails, the job ends as failed and the slot goes on with its next row. The run controller tells it the
// timeout and each job's start and end. Main thread only.
class ConversionWatchdog
{
public:
    // One tick of the one-second timer, for every slot with a job under way. The timer's phase is not
    // reset when a job starts, so a later job is ended between CTime - 1 and CTime seconds after it
    // began; after firing, the count starts again from 0, so a job still running a further CTime ticks
    // later makes it fire again.
    void tmr1Timer();
    // Ends the engine processes of every slot with a job under way; every failure is swallowed.
    void KillWordProcess();
    // Ends one slot's engine processes when one runs; every failure is swallowed.
    static void KillWordProcess(WordProcesses &processes);

    // Called when a run starts, with its timeout in seconds.
    void setTimeout(int seconds) { m_CTime = seconds; }
    // Called when a slot's job starts: its count starts from 0 and its engine is the one to end.
    void jobStarted(int slot, WordProcesses &processes);
    // Called when a slot's worker has ended: its count is reset and no longer ticks.
    void jobEnded(int slot);

    // Ticks counted since the slot's current job started.
    int RTime(int slot = 0) const;
    // The timeout of one job in seconds.
    int CTime() const { return m_CTime; }

private:
    struct Count
    {
        WordProcesses *processes = nullptr; // null while the slot has no job
        int RTime = 0;
    };

    Count &count(int slot);

    std::vector<Count> m_counts; // by slot
    int m_CTime = 0;
};
