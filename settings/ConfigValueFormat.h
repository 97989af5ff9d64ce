// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <optional>

// How the values of Config.ini look as text: "1"/"0" check boxes, the integer reading of a check
// box, and the line-break escaping of the multi-line advertisement text.
namespace ConfigValueFormat {

// "1" when ticked, "0" when not.
QString checkBoxText(bool ticked);

// An integer in the forms the settings file accepts: an optional sign, then "0x"/"0X"/"$" and
// hexadecimal digits, or decimal digits. Values are 32-bit (hexadecimal up to FFFFFFFF, taken as
// the bit pattern); anything else, the empty text included, gives nothing.
std::optional<qint32> parseInteger(const QString &text);

// A check box value: ticked when it reads as a nonzero integer; an absent, empty or unreadable value
// gives defaultTicked.
bool isTicked(const std::optional<QString> &value, bool defaultTicked = false);

// One INI line holds one value, but the advertisement text may span lines. It is stored with
// backslash escapes: "\\" for a backslash, "\n" for LF, "\r" for CR, so the stored form has no line
// break and cannot start another key or section, and decoding gives back the whole text.
QString escapeLineBreaks(const QString &text);

// Inverse of escapeLineBreaks. A backslash followed by anything else (or by nothing) is kept as it
// stands, so a plain value written by hand, such as "C:\temp\ad.html", still reads unchanged; only
// such a hand-written value containing "\n", "\r" or "\\" reads differently.
QString unescapeLineBreaks(const QString &stored);

} // namespace ConfigValueFormat
