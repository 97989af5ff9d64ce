// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/SizeText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int SignificantDigits = 18;
constexpr int Decimals = 2;

} // namespace

QString SizeText::format(long double kilobytes, const QString &decimalPoint)
{
    // "d.ddddddddddddddddde±x": the 18 significant digits and the decimal exponent.
    char buffer[64];
    // With 17 digits after the point, %Le gives 18 significant digits, for example
    // "1.23450000000000000e+00".
    std::snprintf(buffer, sizeof buffer, "%.*Le", SignificantDigits - 1, kilobytes);
    const std::string text(buffer);
    const auto ePos = text.find('e');
    // The first character plus everything between the point and the 'e' makes the 18-digit string
    // without its decimal point.
    std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    const int exponent = std::atoi(text.c_str() + ePos + 1);

    // Keep the digits down to the second decimal; the first dropped digit decides the rounding.
    const int kept = exponent + 1 + Decimals;
    // kept counts the digits down to the second decimal. For 1.2345 the exponent is 0, so kept is
    // 3, hundredths becomes "0123", the next digit '4' gives no carry, and the result is "1.23".
    std::string hundredths;
    // From 1e15 upward every digit lies above the second decimal, so zeros are added instead of
    // cutting.
    if (kept >= SignificantDigits) {
        hundredths = digits + std::string(std::size_t(kept - SignificantDigits), '0');
    } else if (kept >= 0) {
        // The leading "0" leaves room for a carry. For 9.996, "0999" carries to "1000", which
        // gives "10.00".
        hundredths = "0" + digits.substr(0, std::size_t(kept));
        if (digits[std::size_t(kept)] >= '5') {
            int i = int(hundredths.size()) - 1;
            while (hundredths[std::size_t(i)] == '9')
                hundredths[std::size_t(i--)] = '0';
            ++hundredths[std::size_t(i)];
        }
    } else {
        // Below 0.001 even the rounding digit lies beyond the 18, so the value becomes zero. At
        // exactly kept 0, 0.005 becomes "0" plus a carry, which gives "0.01".
        hundredths = "0";
    }

    // Leading zeros are stripped, then the text is padded to at least three digits, so the whole
    // part is never empty ("1" becomes "001", which gives "0.01").
    const auto first = hundredths.find_first_not_of('0');
    hundredths = first == std::string::npos ? std::string() : hundredths.substr(first);
    if (hundredths.size() < Decimals + 1)
        hundredths.insert(0, Decimals + 1 - hundredths.size(), '0');
    const std::string whole = hundredths.substr(0, hundredths.size() - Decimals);
    const std::string fraction = hundredths.substr(hundredths.size() - Decimals);
    return QString::fromStdString(whole) + decimalPoint + QString::fromStdString(fraction);
}

QString SizeText::forChosenFile(qint64 bytes, const QString &decimalPoint)
{
    return format(static_cast<long double>(bytes) / 1000.0L, decimalPoint);
}

QString SizeText::forFolderEntry(qint64 bytes, const QString &decimalPoint)
{
    // The float holds 0.005 slightly below the half, so 5 bytes become 0.00 here.
    const float kilobytes = static_cast<float>(static_cast<long double>(bytes) / 1000.0L);
    return format(static_cast<long double>(kilobytes), decimalPoint);
}
