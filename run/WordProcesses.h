// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

// The engine processes the watchdog may end, injected so that tests decide which processes count.
class WordProcesses
{
public:
    virtual ~WordProcesses() = default;
    // Called when a job's time is up: whether at least one of them runs.
    virtual bool isRunning() const = 0;
    // Called right after, when one runs: ends every one of them, passing over any that cannot be
    // ended. The outcome of the last attempt; false when none was found.
    virtual bool kill() = 0;
};
