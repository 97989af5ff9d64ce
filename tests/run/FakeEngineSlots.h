// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/EngineSlotSource.h"
#include "run/WordProcesses.h"
#include "tests/run/RecordingProcesses.h"
#include "tests/support/FakeWordEngine.h"

#include <array>

// Engine slots over fake engines: slot i has a FakeWordEngine and processes of its own, which a test
// may replace (for example by the processes of an engine lookalike). The slots stay owned here.
class FakeEngineSlots : public EngineSlotSource
{
public:
    static constexpr int Count = 4;

    FakeEngineSlots()
    {
        for (int i = 0; i < Count; ++i)
            m_processes[i] = &recorded[i];
    }

    std::vector<std::unique_ptr<EngineSlot>> claim(int count) override
    {
        claimed.push_back(count);
        std::vector<std::unique_ptr<EngineSlot>> engineSlots;
        for (int i = 0; i < count && i < available; ++i)
            engineSlots.push_back(std::make_unique<Slot>(engines[i], *m_processes[i]));
        return engineSlots;
    }

    void setProcesses(int slot, WordProcesses &processes) { m_processes[slot] = &processes; }

    std::array<FakeWordEngine, Count> engines;
    std::array<RecordingProcesses, Count> recorded;
    int available = Count; // engineSlots no other process holds
    QList<int> claimed;    // the counts asked for

private:
    class Slot : public EngineSlot
    {
    public:
        Slot(FakeWordEngine &engine, WordProcesses &processes) : m_engine(engine), m_processes(processes) {}
        WordEngine &engine() override { return m_engine; }
        WordProcesses &processes() override { return m_processes; }

    private:
        FakeWordEngine &m_engine;
        WordProcesses &m_processes;
    };

    std::array<WordProcesses *, Count> m_processes{};
};
