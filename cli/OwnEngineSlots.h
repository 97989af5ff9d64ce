// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/EngineSlotSource.h"

#include <QString>

// The engine slots of this program folder for the batch command. Slot n has the identity
// EngineIdentity::forProgramFolder(programDir, n) (a pipe and a profile of its own, prepared once and
// kept for later runs) and is claimed by taking its lock file, so a second batch command takes other
// slots. Slot 0 is left to the window, which runs one engine per job.
class OwnEngineSlots : public EngineSlotSource
{
public:
    explicit OwnEngineSlots(QString programDir);

    std::vector<std::unique_ptr<EngineSlot>> claim(int count) override;

private:
    QString m_programDir;
};
