// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One compiled PCRE2 pattern, matched against UTF-16 text. Always "." matches line breaks too and
// `*?` is lazy; the leftmost match counts. A compiled pattern may be matched from several threads.
class RegexPattern
{
public:
    enum class Case { Sensitive, Insensitive };
    // Characters: text that is not valid UTF-16 (a lone surrogate) never matches. CodeUnits: each
    // UTF-16 unit is one character, so such text still matches a pattern whose literals are ASCII.
    enum class Units { Characters, CodeUnits };

    struct Match
    {
        qsizetype start = 0;
        qsizetype end = 0;
        QString whole;
        QString group1;
    };

    // Throws std::invalid_argument for a pattern that does not compile.
    RegexPattern(const QString &pattern, Case letterCase, Units units = Units::Characters);
    ~RegexPattern();
    RegexPattern(const RegexPattern &) = delete;
    RegexPattern &operator=(const RegexPattern &) = delete;

    // The leftmost match that starts at or after `from`.
    std::optional<Match> match(const QString &subject, qsizetype from = 0) const;
    // Group 1 of the first match; empty when there is none.
    QString firstGroup(const QString &subject) const;
    // Every match from left to right, each search resuming where the previous match ended.
    QList<Match> allMatches(const QString &subject) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};
