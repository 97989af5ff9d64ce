// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/ProgressLine.h"

#include <cmath>

QString ProgressLine::text(int done, int total, double elapsedSeconds)
{
    QString line = QStringLiteral("%1/%2 files").arg(done).arg(total);
    // This guard also keeps the rate from being zero in the division below.
    if (done <= 0 || elapsedSeconds <= 0)
        return line;
    const double rate = done / elapsedSeconds;
    // For example, with done 12, total 60 and 5 s elapsed, the rate is 2.4 and left is ceil(48 /
    // 2.4) = 20, printed as "0:20".
    const auto left = static_cast<long long>(std::ceil((total - done) / rate));
    return line + QStringLiteral(", %1 files/s, %2:%3 left")
                      .arg(rate, 0, 'f', 1)
                      .arg(left / 60)
                      .arg(left % 60, 2, 10, QLatin1Char('0'));
}
