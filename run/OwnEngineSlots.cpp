// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/OwnEngineSlots.h"

#include "platform/word/EngineIdentity.h"
#include "platform/word/EngineSlotLock.h"
#include "platform/word/UnoWordEngine.h"
#include "run/OwnEngineProcesses.h"

#include <utility>

namespace {

// How many slots past the ones asked for the batch command tries when other runs hold some.
constexpr int BatchSpareSlots = 64;

// The lock, the engine and the processes come from the same identity, so a slot only ever obtains
// or ends the engine whose lock it holds.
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
    // Members are destroyed in reverse order, so the lock is released only after the engine and
    // the processes.
    std::unique_ptr<EngineSlotLock> m_lock; // declared first: held until the engine objects are gone
    UnoWordEngine m_engine;
    OwnEngineProcesses m_processes;
};

} // namespace

OwnEngineSlots::OwnEngineSlots(QString programDir, int firstSlot, int spareSlots)
    : m_programDir(std::move(programDir)), m_firstSlot(firstSlot), m_spareSlots(spareSlots)
{
}

OwnEngineSlots OwnEngineSlots::forWindow(const QString &programDir)
{
    // The window tries slot 0 alone, so claim returns nothing while another process holds it.
    return OwnEngineSlots(programDir, 0, 0);
}

OwnEngineSlots OwnEngineSlots::forBatch(const QString &programDir)
{
    // The batch starts at slot 1, leaving slot 0 to the window.
    return OwnEngineSlots(programDir, 1, BatchSpareSlots);
}

std::vector<std::unique_ptr<EngineSlot>> OwnEngineSlots::claim(int count)
{
    std::vector<std::unique_ptr<EngineSlot>> engineSlots;
    // The batch asking for 4 tries slots 1 to 1+4-1+64 = 68; the window asking for 1 tries slot 0
    // only.
    const int lastSlot = m_firstSlot + count - 1 + m_spareSlots;
    // The walk stops as soon as count locks are held; a count of zero or less returns an empty
    // list at once.
    for (int slot = m_firstSlot; slot <= lastSlot && int(engineSlots.size()) < count; ++slot) {
        const EngineIdentity identity = EngineIdentity::forProgramFolder(m_programDir, slot);
        // A slot whose lock cannot be taken is passed over, and the next number is tried.
        if (std::unique_ptr<EngineSlotLock> lock = EngineSlotLock::tryTake(identity.lockPath()))
            engineSlots.push_back(std::make_unique<OwnEngineSlot>(std::move(lock), identity));
    }
    // The list may hold fewer than count slots, or none.
    return engineSlots;
}
