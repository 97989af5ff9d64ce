// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The file format a document is saved in.
enum class DocumentFormat {
    Word97,   // Word 97-2003, .doc (a compound file)
    Word2007, // Word 2007-365, .docx (a zip package)
};

// The file name extension of the format, with its point.
inline QString documentExtension(DocumentFormat format)
{
    return format == DocumentFormat::Word2007 ? QStringLiteral(".docx") : QStringLiteral(".doc");
}
