// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/RegexPattern.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct UnitsCase
{
    const char *name;
    RegexPattern::Units units;
    const char16_t *subject;
    const char16_t *group; // nullptr: no match
};

class RegexPatternUnitsTest : public ::testing::TestWithParam<UnitsCase>
{
};

TEST_P(RegexPatternUnitsTest, LoneSurrogateMatchesOnlyAsCodeUnits)
{
    // The lazy group stops at the first ".ht" followed by word characters, so "页.HTML" gives the
    // group "页"; the insensitive case is what lets "HTML" match "ht\w+".
    const RegexPattern pattern(QStringLiteral("^(.*?)\\.ht\\w+"), RegexPattern::Case::Insensitive,
                               GetParam().units);
    const std::optional<RegexPattern::Match> found = pattern.match(QString::fromUtf16(GetParam().subject));
    // Match or no match is checked first, so the group is compared only when there is a match.
    ASSERT_EQ(found.has_value(), GetParam().group != nullptr);
    if (found) {
        EXPECT_EQ(found->group1, QString::fromUtf16(GetParam().group));
    }
}

// The same subject "a\xD800.html", with a high surrogate not followed by a low one, matches
// nothing when built with Characters. It matches when built with CodeUnits, and the group then
// keeps the lone surrogate as it was.
INSTANTIATE_TEST_SUITE_P(
    Units, RegexPatternUnitsTest,
    ::testing::Values(
        UnitsCase{"CharactersValidText", RegexPattern::Units::Characters, u"页.HTML", u"页"},
        UnitsCase{"CharactersLoneSurrogate", RegexPattern::Units::Characters, u"a\xD800.html", nullptr},
        UnitsCase{"CodeUnitsValidText", RegexPattern::Units::CodeUnits, u"页.HTML", u"页"},
        UnitsCase{"CodeUnitsLoneSurrogate", RegexPattern::Units::CodeUnits, u"a\xD800.html", u"a\xD800"}),
    CaseName());

TEST(RegexPattern, AllMatchesResumeAfterEachMatchAndStepOverEmptyOnes)
{
    const RegexPattern element(QStringLiteral("\\[(.*?)\\]"), RegexPattern::Case::Sensitive);
    QStringList groups;
    for (const RegexPattern::Match &match : element.allMatches(QStringLiteral("[a][]x[\nb]")))
        groups << match.group1;
    // "[a]", "[]" and "[\nb]" give "a", an empty group and "\nb", so the lazy group here also
    // takes in a newline.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("\nb")}));

    const RegexPattern empty(QStringLiteral("x*"), RegexPattern::Case::Sensitive);
    // "x*" matches empty before "a", before "b" and at the end: three matches, so the scan moves
    // one position past each empty match instead of finding it again.
    EXPECT_EQ(empty.allMatches(QStringLiteral("ab")).size(), 3);
}

TEST(RegexPattern, PatternThatDoesNotCompileThrows)
{
    // An unclosed group does not compile, and the constructor throws std::invalid_argument.
    EXPECT_THROW(RegexPattern(QStringLiteral("(unclosed"), RegexPattern::Case::Sensitive),
                 std::invalid_argument);
}

} // namespace
