// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/GetBaseName.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Table of listed file names and the output base names GetBaseName must return. The name is cut
// before the first dot followed by ht and a word character, case ignored, so page.htm.bak gives
// page, a.ht_ gives a, and a.ht stays whole. Names without such an extension, the empty one
// included, come back unchanged, and line breaks or lone surrogates before the cut survive.
struct BaseNameCase
{
    const char *name;
    const char16_t *listed;
    const char16_t *base;
};

class GetBaseNameTable : public ::testing::TestWithParam<BaseNameCase>
{
};

TEST_P(GetBaseNameTable, GivesTheOutputBaseName)
{
    EXPECT_EQ(GetBaseName(QString::fromUtf16(GetParam().listed)), QString::fromUtf16(GetParam().base));
}

const BaseNameCase kCases[] = {
    {"Html", u"report.html", u"report"},
    {"UpperCaseHtm", u"Index.HTM", u"Index"},
    {"DotsBeforeTheExtension", u"a.b.html", u"a.b"},
    {"FirstHtWinsAndTheRestIsIgnored", u"page.htm.bak", u"page"},
    {"AnyWordCharacterAfterHt", u"menu.htx.html", u"menu"},
    {"NoHtExtensionKeepsTheWholeName", u"notes.txt", u"notes.txt"},
    {"HtWithoutAWordCharacterDoesNotCount", u"a.ht", u"a.ht"},
    {"UnderscoreIsAWordCharacter", u"a.ht_", u"a"},
    {"HtInsideAWordWithoutDotDoesNotCount", u"html", u"html"},
    {"NothingBeforeTheDot", u".html", u""},
    {"DotMatchesALineBreak", u"two\nlines.html", u"two\nlines"},
    {"ChineseName", u"报告.html", u"报告"},
    {"LoneSurrogateInTheName", u"a\xD800.html", u"a\xD800"},
    {"ExtensionLettersMixedCase", u"Mixed.HtMl", u"Mixed"},
    {"Empty", u"", u""},
};

INSTANTIATE_TEST_SUITE_P(Cases, GetBaseNameTable, ::testing::ValuesIn(kCases), CaseName());

} // namespace
