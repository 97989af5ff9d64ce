// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"

#include <QString>

// Where a job's document goes.
namespace OutputPath {

// The output folder, the listed name's base name (GetBaseName) and the format's extension. The folder is
// a prefix; one typed without its closing separator still gets one, so the document lands inside it
// rather than beside it under a glued name.
QString forListedName(const QString &folder, const QString &listedName, DocumentFormat format);

// The n-th document of one name within a run: " (n)" before a closing ".doc" or ".docx", else at the end.
QString numbered(const QString &path, int n);

} // namespace OutputPath
