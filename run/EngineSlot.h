// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

class WordEngine;
class WordProcesses;

// One engine of a run, an identity of its own held by this process while the object lives, so that no
// other run uses, recycles or ends its engine.
class EngineSlot
{
public:
    virtual ~EngineSlot() = default;
    // Called by the slot's jobs on their own threads: the engine they obtain, started on demand.
    virtual WordEngine &engine() = 0;
    // Called on the main thread by the slot's watchdog, an interrupt and the run's end: this engine's
    // processes and no other's.
    virtual WordProcesses &processes() = 0;
};
