// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/EngineSlot.h"

#include <memory>
#include <vector>

// Where a run gets its engine slots from: the window its one slot, the batch command its pool.
class EngineSlotSource
{
public:
    virtual ~EngineSlotSource() = default;
    // Called once at a run's start: up to count slots that no other process holds, each held until it
    // is destroyed. Fewer (or none) when no more can be had.
    virtual std::vector<std::unique_ptr<EngineSlot>> claim(int count) = 0;
};
