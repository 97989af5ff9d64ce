// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The user-agent text of the system's browser engine. Linux has no such engine to ask, so the text
// is empty, and the HTTP requests then carry no User-Agent header at all.
QString GetBrowserUserAgent();
