// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/OwnEngineProcesses.h"

#include "platform/ProcessList.h"
#include "platform/word/EngineIdentity.h"

#include <QFile>

OwnEngineProcesses::OwnEngineProcesses(const EngineIdentity &identity)
    : m_marker(QFile::decodeName(identity.commandLineMarker()))
{
}

bool OwnEngineProcesses::isRunning() const
{
    return IsProcessRunningWithMarker(QString::fromLatin1(ImageName), m_marker);
}

bool OwnEngineProcesses::kill()
{
    return KillProcessByNameWithMarker(QString::fromLatin1(ImageName), m_marker);
}
