// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/BrowserUserAgent.h"

QString GetBrowserUserAgent()
{
    return QString();
}
