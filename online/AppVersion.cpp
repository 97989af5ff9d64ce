// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "AppVersion.h"

#include "VersionRecord.h"

#include <QCoreApplication>

QString GetAppVersion()
{
    return readFileVersionText(QCoreApplication::applicationFilePath());
}
