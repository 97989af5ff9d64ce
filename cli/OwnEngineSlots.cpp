// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/OwnEngineSlots.h"

#include "platform/word/EngineIdentity.h"
#include "platform/word/EngineSlotLock.h"
#include "platform/word/UnoWordEngine.h"
#include "run/OwnEngineProcesses.h"

#include <utility>

namespace {

// How many slots past the ones asked for are tried when other runs hold some.
constexpr int SpareSlots = 64;

class OwnEngineSlot : public EngineSlot
{
public:
    OwnEngineSlot(std::unique_ptr<EngineSlotLock> lock, const EngineIdentity &identity)
        : m_lock(std::move(lock)), m_engine(identity), m_processes(identity)
    {
    }

    WordEngine &engine() override { return m_engine; }
    WordProcesses &processes() override { return m_processes; }

private:
    std::unique_ptr<EngineSlotLock> m_lock; // declared first: held until the engine objects are gone
    UnoWordEngine m_engine;
    OwnEngineProcesses m_processes;
};

} // namespace

OwnEngineSlots::OwnEngineSlots(QString programDir) : m_programDir(std::move(programDir)) {}

std::vector<std::unique_ptr<EngineSlot>> OwnEngineSlots::claim(int count)
{
    std::vector<std::unique_ptr<EngineSlot>> engineSlots;
    for (int slot = 1; slot <= count + SpareSlots && int(engineSlots.size()) < count; ++slot) {
        const EngineIdentity identity = EngineIdentity::forProgramFolder(m_programDir, slot);
        if (std::unique_ptr<EngineSlotLock> lock = EngineSlotLock::tryTake(identity.lockPath()))
            engineSlots.push_back(std::make_unique<OwnEngineSlot>(std::move(lock), identity));
    }
    return engineSlots;
}
