// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The program's own files are written in the code set of the user's locale (the "ANSI code page").
// Every routine that encodes text takes the code set as a parameter so that tests can choose one.
namespace CodePage {

// The locale's code set as iconv names it, e.g. "UTF-8" or "GBK".
QByteArray systemCodeSet();

// True when the code set is UTF-8 (code page 65001).
bool isUtf8(const QByteArray &codeSet);

// Encodes text; a character the code set cannot represent becomes the default character '?'.
QByteArray encode(const QString &text, const QByteArray &codeSet);

// Decodes bytes; a byte sequence that is not valid in the code set becomes U+FFFD.
QString decode(const QByteArray &bytes, const QByteArray &codeSet);

} // namespace CodePage
