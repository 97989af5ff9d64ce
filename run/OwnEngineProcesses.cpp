// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/OwnEngineProcesses.h"

#include "platform/word/EngineProcess.h"

#include <utility>

OwnEngineProcesses::OwnEngineProcesses(EngineIdentity identity) : m_identity(std::move(identity)) {}

bool OwnEngineProcesses::isRunning() const
{
    // The engine counts as running when find returns at least one process for this identity.
    return !EngineProcess::find(m_identity).isEmpty();
}

bool OwnEngineProcesses::kill()
{
    return EngineProcess::kill(m_identity);
}
