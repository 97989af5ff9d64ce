// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One compiled PCRE2 pattern, matched against UTF-16 text. Always "." matches line breaks too and
// `*?` is lazy; the leftmost match counts.
class RegexPattern
{
public:
    enum class Case { Sensitive, Insensitive };

    struct Match
    {
        qsizetype start = 0;
        qsizetype end = 0;
        QString whole;
        QString group1;
    };

    // Throws std::invalid_argument for a pattern that does not compile.
    RegexPattern(const QString &pattern, Case letterCase);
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
