// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/EngineIdentity.h"
#include "platform/word/UnoWordEngine.h"
#include "run/EngineSlotSource.h"
#include "run/OwnEngineProcesses.h"

// A sandbox's engine as a run's one engine slot, claimable again for every run. The engine the jobs
// obtain may be replaced by one that wraps the real engine (to observe its calls).
class SandboxEngineSlots : public EngineSlotSource
{
public:
    explicit SandboxEngineSlots(const EngineIdentity &identity) : m_engine(identity), m_processes(identity) {}

    void setEngine(WordEngine &engine) { m_jobEngine = &engine; }
    UnoWordEngine &realEngine() { return m_engine; }

    std::vector<std::unique_ptr<EngineSlot>> claim(int count) override
    {
        std::vector<std::unique_ptr<EngineSlot>> claimed;
        if (count > 0)
            claimed.push_back(std::make_unique<Slot>(*this));
        return claimed;
    }

private:
    struct Slot : EngineSlot
    {
        explicit Slot(SandboxEngineSlots &source) : m_source(source) {}
        WordEngine &engine() override
        {
            return m_source.m_jobEngine ? *m_source.m_jobEngine : m_source.m_engine;
        }
        WordProcesses &processes() override { return m_source.m_processes; }
        SandboxEngineSlots &m_source;
    };

    UnoWordEngine m_engine;
    OwnEngineProcesses m_processes;
    WordEngine *m_jobEngine = nullptr;
};
