// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"

#include <QString>

// What a document the engine saved must look like before the source page may go: the engine's word
// that it saved is not enough (a broken or a fake engine may claim a save it never made). True when
// path is a regular file that starts with the signature of its format (so it is not empty): D0 CF 11
// E0 A1 B1 1A E1 for a compound file (.doc), "PK" 03 04 for a zip package (.docx).
bool isSavedDocument(const QString &path, DocumentFormat format);
