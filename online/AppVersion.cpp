// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/AppVersion.h"

#include "platform/VersionRecord.h"

#include <QCoreApplication>

// Takes the version text from the version record of the running executable's own file.
QString GetAppVersion()
{
    return readFileVersionText(QCoreApplication::applicationFilePath());
}
