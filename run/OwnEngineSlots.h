// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/EngineSlotSource.h"

#include <QString>

// The engine slots of a program folder. Slot n has the identity EngineIdentity::forProgramFolder(
// programDir, n) (a pipe and a profile of its own, prepared once and kept for later runs) and is
// claimed by taking its lock file, so two runs never share, recycle or end each other's engine. Slot 0
// is the window's; the batch command takes slots from 1 up, past the ones other commands hold.
class OwnEngineSlots : public EngineSlotSource
{
public:
    static OwnEngineSlots forWindow(const QString &programDir);
    static OwnEngineSlots forBatch(const QString &programDir);

    std::vector<std::unique_ptr<EngineSlot>> claim(int count) override;

private:
    OwnEngineSlots(QString programDir, int firstSlot, int spareSlots);

    QString m_programDir;
    int m_firstSlot;
    int m_spareSlots; // slots past the ones asked for that are tried when other runs hold some
};
