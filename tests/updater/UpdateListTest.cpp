// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateList.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One served list and what parsing it is expected to find.
struct ListCase
{
    const char *name;
    // The list's raw bytes as a server would send them.
    QByteArray body;
    // The character set the bytes are decoded with.
    QByteArray codeSet;
    // The expected program name, with its blanks kept. It is empty when no usable RunFile element
    // exists.
    QString runFile;
    // Name and address of each entry, in order.
    QList<QStringList> entries;
};

class UpdateListTest : public ::testing::TestWithParam<ListCase>
{
};

// parseUpdateList yields the program name and each file element as text, and readUpdateEntry then
// takes the name and path out of each element.
TEST_P(UpdateListTest, FindsTheProgramAndTheEntries)
{
    const UpdateList list = parseUpdateList(GetParam().body, GetParam().codeSet);
    EXPECT_EQ(list.runFile, GetParam().runFile);
    QList<QStringList> entries;
    for (const QString &entry : list.entries) {
        const UpdateEntry values = readUpdateEntry(entry);
        // An element without a usable path never reaches entries, while one with an unquoted name
        // comes back with an empty name.
        entries.append({values.name, values.path});
    }
    EXPECT_EQ(entries, GetParam().entries);
}

// The cases show the rules. Names and tags match only in their exact letter case. A value ends at
// the first quote followed by "]". Only the first RunFile counts. A file element without its close
// takes in the next one. Any bytes that are not valid UTF-8, even after the last element, give
// neither a program nor entries. Characters missing from the code set become '?'.
INSTANTIATE_TEST_SUITE_P(
    UpdateList, UpdateListTest,
    ::testing::Values(
        ListCase{"Typical",
                 "[RunFile name=\"App\"][/RunFile]\r\n"
                 "[file name=\"App\" path=\"http://h/App\"][/file]\r\n"
                 "[file name=\"lib/x.so\" path=\"http://h/x.so\"][/file]\r\n",
                 "UTF-8",
                 "App",
                 {{"App", "http://h/App"}, {"lib/x.so", "http://h/x.so"}}},
        ListCase{
            "NoRunFile", "[file name=\"a\" path=\"http://h/a\"][/file]", "UTF-8", "", {{"a", "http://h/a"}}},
        ListCase{"EmptyRunFileName",
                 "[RunFile name=\"\"][/RunFile][file name=\"a\" path=\"p\"][/file]",
                 "UTF-8",
                 "",
                 {{"a", "p"}}},
        ListCase{"RunFileNameKeepsItsBlanks", "[RunFile name=\"  App \"][/RunFile]", "UTF-8", "  App ", {}},
        ListCase{"FirstOfTwoRunFilesCounts",
                 "[RunFile name=\"One\"][/RunFile][RunFile name=\"Two\"][/RunFile]",
                 "UTF-8",
                 "One",
                 {}},
        ListCase{"RunFileNameRunsToTheFirstClosingMark",
                 "[RunFile name=\"a\"b\"][/RunFile]\"][/RunFile]",
                 "UTF-8",
                 "a\"b",
                 {}},
        ListCase{
            "FileWithoutPathIsNoEntry",
            "[file name=\"a\"][/file][file name=\"b\" path=\"http://h/b\"][/file][file path=\"x\"][/file]",
            "UTF-8",
            "",
            {{"b", "http://h/b"}}},
        ListCase{"NameWithoutQuotesIsAnEntryWithoutName",
                 "[file name=a path=\"http://h/a\"][/file][file name=\"b\" path=\"http://h/b\"][/file]",
                 "UTF-8",
                 "",
                 {{"", "http://h/a"}, {"b", "http://h/b"}}},
        ListCase{"MissingCloseMergesWithTheNextElement",
                 "[file name=\"a\" path=\"http://h/a\"]\n[file name=\"b\" path=\"http://h/b\"][/file]",
                 "UTF-8",
                 "",
                 {{"a", "http://h/a"}}},
        ListCase{"ValuesRunAcrossLineBreaks",
                 "[file\nname=\"a\nb\"\npath=\"http://h/ab\"\n][/file]",
                 "UTF-8",
                 "",
                 {{"a\nb", "http://h/ab"}}},
        ListCase{"LetterCaseCounts",
                 "[RUNFILE name=\"App\"][/RUNFILE][FILE name=\"a\" path=\"p\"][/FILE][file NAME=\"b\" "
                 "PATH=\"q\"][/file]",
                 "UTF-8",
                 "",
                 {}},
        ListCase{"Utf8Names",
                 "[RunFile name=\"程序\"][/RunFile][file name=\"说明.txt\" path=\"http://h/t\"][/file]",
                 "UTF-8",
                 "程序",
                 {{"说明.txt", "http://h/t"}}},
        ListCase{"CodeSetWithoutTheCharacters",
                 "[file name=\"说明.txt\" path=\"http://h/t\"][/file]",
                 "ISO-8859-1",
                 "",
                 {{"??.txt", "http://h/t"}}},
        ListCase{"NotUtf8",
                 "[RunFile name=\"\xb3\xcc\xd0\xf2\"][/RunFile][file name=\"a\" path=\"p\"][/file]",
                 "UTF-8",
                 "",
                 {}},
        ListCase{"CutOffUtf8Sequence", "[file name=\"a\" path=\"p\"][/file]\xe4\xb8", "UTF-8", "", {}},
        ListCase{"EncodedSurrogate", "[file name=\"a\" path=\"p\"][/file]\xed\xa0\x80", "UTF-8", "", {}},
        ListCase{"Empty", "", "UTF-8", "", {}}),
    CaseName());

} // namespace
