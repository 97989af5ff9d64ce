// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/ReleaseVersion.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace {

// Eight parts at most. A longer text counts as malformed, and a shorter one is padded with zeros
// to eight parts, so any two parsed versions are compared over the same length.
constexpr qsizetype MaxParts = 8;

// An empty text splits into one empty part and is rejected. So are a doubled or trailing dot, a
// sign and a blank.
std::optional<QList<quint32>> parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > MaxParts)
        return std::nullopt;
    QList<quint32> numbers;
    // With at most nine digits, each value stays below 10^9 and fits in quint32, so toUInt always
    // succeeds here.
    for (const QString &part : parts) {
        bool ok = false;
        // Digits only: toUInt alone would take a sign or blanks.
        if (part.isEmpty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            return std::nullopt;
        numbers.append(part.toUInt(&ok));
    }
    // For example, "1.2" becomes 1,2,0,0,0,0,0,0, which makes "1.2" and "1.2.0" equal.
    numbers.resize(MaxParts, 0);
    return numbers;
}

} // namespace

namespace ReleaseVersion {

bool isNewer(const QString &candidate, const QString &installed)
{
    const std::optional<QList<quint32>> next = parse(candidate);
    if (!next)
        return false;
    const QList<quint32> current = parse(installed).value_or(QList<quint32>(MaxParts, 0));
    // Both lists have eight values, so the result is true only when installed is strictly below
    // candidate. For example, installed 1.2.9 against candidate 1.3 differ first at 2 < 3, giving
    // true, while equal versions give false.
    return std::lexicographical_compare(current.begin(), current.end(), next->begin(), next->end());
}

} // namespace ReleaseVersion
