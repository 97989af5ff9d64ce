// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

class RunController;
class WordProcesses;

// The watchdog of a run, without a window or timer of its own: the front end ticks it once a second
// while a run is active. It counts the seconds of the current job in the run's RTime and, when they
// reach the run's CTime, ends our engine's processes; the job's pending engine call then fails, the
// job ends as failed and the run goes on with the next row. Main thread only.
class ConversionWatchdog
{
public:
    ConversionWatchdog(RunController &run, WordProcesses &processes);

    // One tick of the one-second timer. The timer's phase is not reset when a job starts, so a later
    // job is ended between CTime - 1 and CTime seconds after it began; after firing, the count starts
    // again from 0, so a job still running a further CTime ticks later makes it fire again.
    void tmr1Timer();
    // Ends our engine's processes when one runs; every failure is swallowed.
    void KillWordProcess();

private:
    RunController &m_run;
    WordProcesses &m_processes;
};
