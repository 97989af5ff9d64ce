// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdaterNames.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the text given to both checks and the answer each check must give; name
// labels the case.
struct NameCase
{
    const char *name;
    QString text;
    // Expected result of isAcceptableFileName for text.
    bool fileName;
    // Expected result of isAcceptedProgramName for text.
    bool programName;
};

class UpdaterNamesTest : public ::testing::TestWithParam<NameCase>
{
};

// Both checks run on the same text so each row shows where they part. In every row the
// program-name check accepts only what the file-name check also accepts.
TEST_P(UpdaterNamesTest, KeepsNamesInsideTheUpdatersFolder)
{
    EXPECT_EQ(UpdaterNames::isAcceptableFileName(GetParam().text), GetParam().fileName);
    EXPECT_EQ(UpdaterNames::isAcceptedProgramName(GetParam().text), GetParam().programName);
}

// A ".." that is a whole path part fails both checks, whether it follows / or \, while ".." inside
// a part such as "a..b" passes. Absolute paths, a leading backslash and a drive prefix such as
// "C:" fail both. Shell-special characters and line breaks pass as file names but fail as program
// names. "a\\b" passes as a file name, yet "a\\..\\b" fails it, so the parent-folder check treats
// backslash as a separator.
INSTANTIATE_TEST_SUITE_P(
    UpdaterNames, UpdaterNamesTest,
    ::testing::Values(NameCase{"Plain", QStringLiteral("Quillmaker"), true, true},
                      NameCase{"InSubfolder", QStringLiteral("lib/libx.so"), true, true},
                      NameCase{"InnerBlanks", QStringLiteral("My Program"), true, true},
                      NameCase{"DotsInsideAName", QStringLiteral("a..b/..c"), true, true},
                      NameCase{"Empty", QString(), false, false},
                      NameCase{"ParentFolder", QStringLiteral("../x"), false, false},
                      NameCase{"ParentInTheMiddle", QStringLiteral("a/../../b"), false, false},
                      NameCase{"ParentWithBackslash", QStringLiteral("a\\..\\b"), false, false},
                      NameCase{"Absolute", QStringLiteral("/etc/x"), false, false},
                      NameCase{"LeadingBackslash", QStringLiteral("\\x"), false, false},
                      NameCase{"Drive", QStringLiteral("C:x"), false, false},
                      NameCase{"Ampersand", QStringLiteral("a&b"), true, false},
                      NameCase{"DoubleQuote", QStringLiteral("a\"b"), true, false},
                      NameCase{"SingleQuote", QStringLiteral("a'b"), true, false},
                      NameCase{"Dollar", QStringLiteral("a$HOME"), true, false},
                      NameCase{"Backquote", QStringLiteral("a`id`"), true, false},
                      NameCase{"Semicolon", QStringLiteral("a;b"), true, false},
                      NameCase{"Pipe", QStringLiteral("a|b"), true, false},
                      NameCase{"Redirection", QStringLiteral("a>b"), true, false},
                      NameCase{"Caret", QStringLiteral("a^b"), true, false},
                      NameCase{"Percent", QStringLiteral("a%b"), true, false},
                      NameCase{"Asterisk", QStringLiteral("a*"), true, false},
                      NameCase{"Backslash", QStringLiteral("a\\b"), true, false},
                      NameCase{"LineBreak", QStringLiteral("a\nb"), true, false},
                      NameCase{"CarriageReturn", QStringLiteral("a\rb"), true, false}),
    CaseName());

} // namespace
