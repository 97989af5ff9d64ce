// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/EngineSlotSource.h"
#include "run/WordProcesses.h"
#include "tests/support/FakeWordEngine.h"
#include "tests/support/RecordingProcesses.h"

#include <array>

// Engine slots over fake engines: slot i has a FakeWordEngine and processes of its own, which a test
// may replace (for example by the processes of an engine lookalike). The engines stay owned here; held
// counts the claimed slots not yet given back.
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
            engineSlots.push_back(std::make_unique<Slot>(engines[i], *m_processes[i], held));
        return engineSlots;
    }

    void setProcesses(int slot, WordProcesses &processes) { m_processes[slot] = &processes; }

    std::array<FakeWordEngine, Count> engines;
    std::array<RecordingProcesses, Count> recorded;
    int available = Count; // engineSlots no other process holds
    QList<int> claimed;    // the counts asked for
    int held = 0;

private:
    class Slot : public EngineSlot
    {
    public:
        Slot(FakeWordEngine &engine, WordProcesses &processes, int &held)
            : m_engine(engine), m_processes(processes), m_held(held)
        {
            ++m_held;
        }
        ~Slot() override { --m_held; }
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;
        WordEngine &engine() override { return m_engine; }
        WordProcesses &processes() override { return m_processes; }

    private:
        FakeWordEngine &m_engine;
        WordProcesses &m_processes;
        int &m_held;
    };

    std::array<WordProcesses *, Count> m_processes{};
};
