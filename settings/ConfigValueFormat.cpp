// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ConfigValueFormat.h"

namespace ConfigValueFormat {

QString checkBoxText(bool ticked)
{
    // A tick is written as "1" and no tick as "0"; isTicked reads any nonzero integer as ticked.
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

// Takes an optional sign, then an optional "0x" or "$" prefix for hex, then digits only. Anything
// else, including blanks, gives nullopt.
std::optional<qint32> parseInteger(const QString &text)
{
    QStringView rest(text);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    int base = 10;
    // The prefix ignores case, so "0X1F" reads as 31.
    if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.sliced(2);
    } else if (rest.startsWith(u'$')) {
        base = 16;
        rest = rest.sliced(1);
    }
    // Digits only: QStringView::toULongLong would also take blanks, a sign or a second prefix.
    if (rest.isEmpty())
        return std::nullopt;
    for (const QChar c : rest) {
        // isDigit also accepts digits of other scripts, so the code is limited to ASCII here.
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexLetter))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = rest.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        // Hex takes any 32-bit pattern: "$FFFFFFFF" gives -1, and "-$1" gives 0U - 1, which is
        // also -1.
        if (magnitude > 0xFFFFFFFFULL)
            return std::nullopt;
        const auto pattern = static_cast<quint32>(magnitude);
        return static_cast<qint32>(negative ? 0U - pattern : pattern);
    }
    // The decimal range is asymmetric: "-2147483648" is accepted and "2147483648" gives nullopt.
    if (magnitude > (negative ? 2147483648ULL : 2147483647ULL))
        return std::nullopt;
    // The negation is done in 64 bits, so 2147483648 does not overflow before the cast.
    const auto signedValue = static_cast<qint64>(magnitude);
    return static_cast<qint32>(negative ? -signedValue : signedValue);
}

bool isTicked(const std::optional<QString> &value, bool defaultTicked)
{
    if (!value)
        return defaultTicked;
    const std::optional<qint32> number = parseInteger(*value);
    // "2" counts as ticked and "0" as not. Text such as "yes" or " 1" takes the default.
    return number ? *number != 0 : defaultTicked;
}

// Backslashes are doubled so that stored text reads back unchanged: a typed backslash followed by
// n is stored as two backslashes and an n, not as the escape for a line break.
QString escapeLineBreaks(const QString &text)
{
    QString stored;
    stored.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            stored += u"\\\\";
        else if (c == u'\n')
            stored += u"\\n";
        else if (c == u'\r')
            stored += u"\\r";
        else
            stored += c;
    }
    return stored;
}

QString unescapeLineBreaks(const QString &stored)
{
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        // At the end of the text next is a null QChar, so a trailing lone backslash is copied as
        // is. An unknown escape such as "\t" also keeps both characters.
        const QChar next = i + 1 < stored.size() ? stored.at(i + 1) : QChar();
        if (c == u'\\' && next == u'\\') {
            text += u'\\';
            ++i;
        } else if (c == u'\\' && next == u'n') {
            text += u'\n';
            ++i;
        } else if (c == u'\\' && next == u'r') {
            text += u'\r';
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace ConfigValueFormat
