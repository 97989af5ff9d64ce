// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/GetBaseName.h"

#include "platform/RegexPattern.h"

QString GetBaseName(const QString &name)
{
    // Code units: the pattern's literals are ASCII, so a stray surrogate in a name cannot make it fail.
    static const RegexPattern basePattern(QStringLiteral("^(.*?)\\.ht\\w+"), RegexPattern::Case::Insensitive,
                                          RegexPattern::Units::CodeUnits);
    const std::optional<RegexPattern::Match> found = basePattern.match(name);
    return found ? found->group1 : name;
}
