// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/CodePage.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct RoundTripCase
{
    const char *name;
    QString text;
    QByteArray codeSet;
    QByteArray bytes;
};

class CodePageRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(CodePageRoundTrip, EncodesToTheBytesAndDecodesBack)
{
    // Each case must convert both ways, so the bytes must be exactly what decoding turns back into
    // the same text.
    const RoundTripCase &c = GetParam();
    EXPECT_EQ(CodePage::encode(c.text, c.codeSet), c.bytes);
    EXPECT_EQ(CodePage::decode(c.bytes, c.codeSet), c.text);
}

// The cases cover one-byte, two-byte and four-byte forms. An emoji takes four bytes in both UTF-8
// and GB18030, and the empty string maps to empty bytes.
const RoundTripCase kRoundTrips[] = {
    {"AsciiInGbk", QStringLiteral("Hello <b>1</b>\r\n"), "GBK", "Hello <b>1</b>\r\n"},
    {"ChineseInGbk", QStringLiteral("广告"), "GBK", "\xB9\xE3\xB8\xE6"},
    {"EuroInGbk", QStringLiteral("€"), "GBK", "\x80"},
    {"ChineseInUtf8", QStringLiteral("广告"), "UTF-8", "\xE5\xB9\xBF\xE5\x91\x8A"},
    {"AstralInUtf8", QStringLiteral("😀"), "UTF-8", "\xF0\x9F\x98\x80"},
    {"AstralInGb18030", QStringLiteral("😀"), "GB18030", "\x94\x39\xFC\x36"},
    {"TraditionalInBig5", QStringLiteral("廣告"), "BIG5", "\xBC\x73\xA7\x69"},
    {"LatinInIso8859_1", QStringLiteral("café"), "ISO-8859-1", "caf\xE9"},
    {"Empty", QString(), "GBK", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CodePageRoundTrip, ::testing::ValuesIn(kRoundTrips), CaseName());

struct DefaultCharacterCase
{
    const char *name;
    QString text;
    QByteArray codeSet;
    QByteArray bytes;
};

class CodePageDefaultCharacter : public ::testing::TestWithParam<DefaultCharacterCase>
{
};

TEST_P(CodePageDefaultCharacter, StandsForEachUnrepresentableCharacterOnly)
{
    // Each character the code set cannot hold becomes exactly one "?". An emoji, made of two
    // UTF-16 units, still gives a single "?".
    EXPECT_EQ(CodePage::encode(GetParam().text, GetParam().codeSet), GetParam().bytes);
}

const DefaultCharacterCase kDefaultCharacters[] = {
    {"ThaiInGbk", QStringLiteral("A\u0E01B"), "GBK", "A?B"},
    {"AstralInGbkIsOneCharacter", QStringLiteral("广😀告"), "GBK", "\xB9\xE3?\xB8\xE6"},
    {"ChineseInAscii", QStringLiteral("x广告y"), "ANSI_X3.4-1968", "x??y"},
    {"ChineseInLatin1", QStringLiteral("é广"), "ISO-8859-1", "\xE9?"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CodePageDefaultCharacter, ::testing::ValuesIn(kDefaultCharacters),
                         CaseName());

struct InvalidBytesCase
{
    const char *name;
    QByteArray bytes;
    QByteArray codeSet;
    QString text;
};

class CodePageInvalidBytes : public ::testing::TestWithParam<InvalidBytesCase>
{
};

TEST_P(CodePageInvalidBytes, BecomeReplacementCharacters)
{
    // Bytes that cannot be decoded become U+FFFD. A GBK lead byte without a valid second byte does
    // not swallow the line break after it, and decoding carries on normally.
    EXPECT_EQ(CodePage::decode(GetParam().bytes, GetParam().codeSet), GetParam().text);
}

const InvalidBytesCase kInvalidBytes[] = {
    {"CutOffGbkLeadByte", "A\xB9", "GBK", QStringLiteral("A\uFFFD")},
    {"GbkLeadByteBeforeALineBreak", "\xB9\nA\xB9\xE3", "GBK", QStringLiteral("\uFFFD\nA广")},
    {"StrayUtf8Continuation",
     "A\x80"
     "B",
     "UTF-8", QStringLiteral("A\uFFFDB")},
    {"HighByteInAscii",
     "A\xC3"
     "B",
     "ANSI_X3.4-1968", QStringLiteral("A\uFFFDB")},
};

INSTANTIATE_TEST_SUITE_P(Cases, CodePageInvalidBytes, ::testing::ValuesIn(kInvalidBytes), CaseName());

TEST(CodePage, Utf8IsRecognisedUnderEachSpelling)
{
    // "65001" counts as UTF-8 just like the spelled names, while UTF-16 does not.
    EXPECT_TRUE(CodePage::isUtf8("UTF-8"));
    EXPECT_TRUE(CodePage::isUtf8("utf8"));
    EXPECT_TRUE(CodePage::isUtf8("65001"));
    EXPECT_FALSE(CodePage::isUtf8("GBK"));
    EXPECT_FALSE(CodePage::isUtf8("UTF-16"));
}

TEST(CodePage, UnknownCodeSetThrows)
{
    // An unknown name throws std::runtime_error in both directions rather than falling back to
    // some other code set.
    EXPECT_THROW(CodePage::encode(QStringLiteral("A"), "NO-SUCH-CODE-SET"), std::runtime_error);
    EXPECT_THROW(CodePage::decode("A", "NO-SUCH-CODE-SET"), std::runtime_error);
}

TEST(CodePage, SystemCodeSetFollowsTheLocale)
{
    // The test runs under LC_ALL=C.UTF-8 (set for every test).
    EXPECT_TRUE(CodePage::isUtf8(CodePage::systemCodeSet())) << CodePage::systemCodeSet().toStdString();
}

} // namespace
