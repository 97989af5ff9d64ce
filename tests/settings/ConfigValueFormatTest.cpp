// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ConfigValueFormat.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// One row of the isTicked table: a name for the test instance, the stored text of a check-box key,
// and whether that text must read as ticked.
struct CheckBoxCase
{
    const char *name;
    std::optional<QString> stored; // nothing: the key is absent
    bool ticked;
};

// Lets gtest print a failing row by its name alone, without trying to print the optional QString.
void PrintTo(const CheckBoxCase &row, std::ostream *out)
{
    *out << row.name;
}

class CheckBoxReadTest : public ::testing::TestWithParam<CheckBoxCase>
{
};

// With no default given, a value reads as ticked only when it parses as a nonzero integer; every
// other value reads as unticked.
TEST_P(CheckBoxReadTest, NonzeroMeansTicked)
{
    EXPECT_EQ(ConfigValueFormat::isTicked(GetParam().stored), GetParam().ticked);
}

// Signed decimal is accepted, and so is hex with a 0x, 0X or $ prefix. At the 32-bit edges,
// "0xFFFFFFFF" still parses and "-2147483648" is the lowest int. "2147483648" and "0x100000000"
// overflow and read as unticked, as do empty, absent, malformed and full-width text.
const CheckBoxCase CheckBoxCases[] = {
    {"One", QStringLiteral("1"), true},
    {"Two", QStringLiteral("2"), true},
    {"MinusOne", QStringLiteral("-1"), true},
    {"PlusSign", QStringLiteral("+7"), true},
    {"HexLowerPrefix", QStringLiteral("0x1"), true},
    {"HexUpperPrefixAndDigits", QStringLiteral("0X1F"), true},
    {"DollarHex", QStringLiteral("$a"), true},
    {"NegativeHex", QStringLiteral("-0x10"), true},
    {"HexBitPattern", QStringLiteral("0xFFFFFFFF"), true},
    {"LowestInteger", QStringLiteral("-2147483648"), true},
    {"Zero", QStringLiteral("0"), false},
    {"HexZero", QStringLiteral("0x0"), false},
    {"LeadingZeros", QStringLiteral("000"), false},
    {"Empty", QString(), false},
    {"Absent", std::nullopt, false},
    {"Word", QStringLiteral("yes"), false},
    {"PrefixWithoutDigits", QStringLiteral("0x"), false},
    {"DollarWithoutDigits", QStringLiteral("$"), false},
    {"SignOnly", QStringLiteral("-"), false},
    {"HexDigitsWithoutPrefix", QStringLiteral("1F"), false},
    {"DecimalPoint", QStringLiteral("1.5"), false},
    {"InnerBlank", QStringLiteral("1 2"), false},
    {"TwoSigns", QStringLiteral("--1"), false},
    {"DecimalTooLarge", QStringLiteral("2147483648"), false},
    {"HexTooLarge", QStringLiteral("0x100000000"), false},
    {"FullWidthDigit", QStringLiteral("１"), false},
};

// CaseName names each instance after its row, e.g.
// Values/CheckBoxReadTest.NonzeroMeansTicked/HexBitPattern.
INSTANTIATE_TEST_SUITE_P(Values, CheckBoxReadTest, ::testing::ValuesIn(CheckBoxCases), CaseName());

// The default applies only when the value cannot be read, either as text that is not a number or
// as an absent key; a readable "0" still gives false against a true default.
TEST(ConfigValueFormatTest, UnreadableValueGivesDefault)
{
    EXPECT_TRUE(ConfigValueFormat::isTicked(QStringLiteral("yes"), true));
    EXPECT_TRUE(ConfigValueFormat::isTicked(std::nullopt, true));
    EXPECT_FALSE(ConfigValueFormat::isTicked(QStringLiteral("0"), true));
}

// Worked values: "0x1F" is 1*16+15 = 31, "$ff" is 15*16+15 = 255, and "0xFFFFFFFF" gives -1, so
// hex is taken as a 32-bit pattern.
TEST(ConfigValueFormatTest, ParsesIntegerValues)
{
    EXPECT_EQ(ConfigValueFormat::parseInteger(QStringLiteral("0x1F")), 31);
    EXPECT_EQ(ConfigValueFormat::parseInteger(QStringLiteral("$ff")), 255);
    EXPECT_EQ(ConfigValueFormat::parseInteger(QStringLiteral("-12")), -12);
    EXPECT_EQ(ConfigValueFormat::parseInteger(QStringLiteral("0xFFFFFFFF")), -1);
    EXPECT_EQ(ConfigValueFormat::parseInteger(QStringLiteral("2147483647")), 2147483647);
}

// These are the two texts isTicked reads back as false and true, so a stored check box
// round-trips.
TEST(ConfigValueFormatTest, CheckBoxTextIsOneOrZero)
{
    EXPECT_EQ(ConfigValueFormat::checkBoxText(true), QStringLiteral("1"));
    EXPECT_EQ(ConfigValueFormat::checkBoxText(false), QStringLiteral("0"));
}

// The sample mixes CRLF, bare LF and bare CR with a literal backslash-n, a backslash before CR and
// a trailing backslash, so escaping must keep existing backslashes apart from the escapes it adds.
TEST(ConfigValueFormatTest, EscapedTextHasNoLineBreakAndComesBackWhole)
{
    const QString text = QStringLiteral("第一行\r\n第二行\n\\n is not a break\\\rC:\\temp\\");
    const QString stored = ConfigValueFormat::escapeLineBreaks(text);
    EXPECT_FALSE(stored.contains(u'\n'));
    EXPECT_FALSE(stored.contains(u'\r'));
    EXPECT_EQ(ConfigValueFormat::unescapeLineBreaks(stored), text);
}

// Backslashes that escaping did not produce come back unchanged, so a path or pattern typed into
// the file reads as written.
TEST(ConfigValueFormatTest, HandWrittenBackslashesReadAsTheyStand)
{
    const QString plain = QStringLiteral("<img src=\"C:\\temp\\ad.png\"> \\d+ end\\");
    EXPECT_EQ(ConfigValueFormat::unescapeLineBreaks(plain), plain);
}

} // namespace
