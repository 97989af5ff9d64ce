// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/WordProcesses.h"

#include <stdexcept>

// Engine processes that exist only as a flag: counts what the watchdog asks and ends nothing real.
class RecordingProcesses : public WordProcesses
{
public:
    bool running = true;  // what isRunning() answers
    bool failing = false; // both calls throw, as a failing process walk would
    mutable int checks = 0;
    int kills = 0;

    bool isRunning() const override
    {
        ++checks;
        if (failing)
            throw std::runtime_error("process walk failed");
        return running;
    }
    bool kill() override
    {
        ++kills;
        if (failing)
            throw std::runtime_error("process walk failed");
        running = false;
        return true;
    }
};
