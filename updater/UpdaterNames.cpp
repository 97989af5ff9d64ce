// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdaterNames.h"

#include <QRegularExpression>

namespace UpdaterNames {

bool isAcceptableFileName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // A letter followed by a colon, such as "C:tools.exe", names a Windows drive and is rejected
    // even with no slash after it.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Splitting on both slash kinds catches "a/../b" and "a\..\b" alike; only whole ".."
    // components fail, so "..x" or "a..b" still pass.
    return !name.split(separators).contains(QStringLiteral(".."));
}

bool isAcceptedProgramName(const QString &name)
{
    static const QString shellSpecial = QStringLiteral("\r\n&|<>^%;$`\"'\\*");
    // Any listed character fails the name before the path rules run.
    for (const QChar character : name) {
        if (shellSpecial.contains(character))
            return false;
    }
    return isAcceptableFileName(name);
}

} // namespace UpdaterNames
