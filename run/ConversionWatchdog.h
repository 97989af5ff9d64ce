// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QObject>

class RunController;
class WordProcesses;

// The watchdog of a run, without a window or timer of its own: the front end ticks it once a second
// while a run is active. It counts the seconds of the current job and, when they reach the run's
// timeout, ends our engine's processes; the job's pending engine call then fails, the job ends as
// failed and the run goes on with the next row. It learns of a run's timeout and of each job's start
// and end from the controller. Main thread only.
class ConversionWatchdog : public QObject
{
    Q_OBJECT

public:
    ConversionWatchdog(const RunController &run, WordProcesses &processes, QObject *parent = nullptr);

    // One tick of the one-second timer. The timer's phase is not reset when a job starts, so a later
    // job is ended between CTime - 1 and CTime seconds after it began; after firing, the count starts
    // again from 0, so a job still running a further CTime ticks later makes it fire again.
    void tmr1Timer();
    // Ends our engine's processes when one runs; every failure is swallowed.
    void KillWordProcess();

    // Called when a run starts, with its timeout in seconds.
    void setTimeout(int seconds) { m_CTime = seconds; }
    // Called when a job starts and whenever a worker ends.
    void resetCount() { m_RTime = 0; }

    // Ticks counted since the current job started.
    int RTime() const { return m_RTime; }
    // The timeout of one job in seconds.
    int CTime() const { return m_CTime; }

private:
    WordProcesses &m_processes;
    int m_RTime = 0;
    int m_CTime = 0;
};
