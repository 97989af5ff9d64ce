// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <optional>

// One INI file in UTF-8, read and written one key at a time. Every call opens the file, does its
// whole work and closes it again; nothing is cached, so a value is on disk when writeString returns.
//
// Reading: section and key names match without regard to letter case; the first matching section
// and, inside it, the first matching key count. A value runs from the first "=" to the end of its
// line (LF, CR LF or CR), blanks around it are dropped, then one pair of matching single or double
// quotes around it. Writing: only the key's own line changes (or one line is added, with the section
// when that is missing); every other byte of the file stays as it was.
class IniFile
{
public:
    // At most this many UTF-16 code units of a value are returned by readString.
    static constexpr qsizetype MaxValueLength = 2047;

    explicit IniFile(QString path);

    QString path() const { return m_path; }

    // Whether the file exists at all (as opposed to existing without the key).
    bool exists() const;

    // The whole stored value, or nothing when the file, the section or the key is absent; a key
    // with nothing after "=" gives the empty text. Throws IniError when the file exists but
    // cannot be read.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // The value cut to MaxValueLength, or defaultValue when the key is absent.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

    // Stores value under key, creating the file and the section as needed. The value is quoted
    // when that is what it takes for value() to return it unchanged. A value holding a line break
    // would turn into further lines of the file, so it is refused like any other failed write:
    // throws IniError("Unable to write to <path>"). Section and key must be non-empty single-line
    // names (a key without "="); anything else is a programming error (std::invalid_argument).
    void writeString(const QString &section, const QString &key, const QString &value) const;

    // Cuts a value to MaxValueLength without leaving half of a surrogate pair at its end.
    static QString cutToReadLimit(const QString &value);

private:
    QString m_path;
};
