// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The output base name of a listed file name: everything before the first ".ht" that is followed by a
// word character (case-insensitive), else the whole name. "page.htm.bak" gives "page", "a.ht" stays.
QString GetBaseName(const QString &name);
