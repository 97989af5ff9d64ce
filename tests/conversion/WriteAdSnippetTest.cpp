// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/WriteAdSnippet.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks AdSnippetBytes and WriteAdSnippet. AdSnippetBytes wraps the memo between kHead and kTail,
// turns every kind of line break into CRLF, ends the text at a NUL, encodes in the named code set
// with ? for characters it cannot hold, and adds a final CRLF. kBom is prefixed only for UTF-8
// code sets. WriteAdSnippet writes those bytes to ADSCode.html in the program folder, replacing
// any earlier file, and throws AdSnippetError for an unwritable folder, a link at the file, or an
// unknown code set.
const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kHead("<html><head><title>ads</title></head><body>");
const QByteArray kTail("</body></html>");

struct BytesCase
{
    const char *name;
    QString memo;
    QByteArray codeSet;
    QByteArray expected;
};

class AdSnippetBytesTable : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P(AdSnippetBytesTable, AreExactlyTheWrappedLinesInTheCodeSet)
{
    EXPECT_EQ(AdSnippetBytes(GetParam().memo, GetParam().codeSet), GetParam().expected);
}

// Only CR followed by LF forms one break, so A\n\rB yields two CRLFs. A NUL ends the output right
// after that line's CRLF with no tail, and a NUL right after a break adds no empty line.
const BytesCase kCases[] = {
    {"OneLineUtf8", QStringLiteral("ABC"), "UTF-8", kBom + kHead + "ABC" + kTail + "\r\n"},
    {"OneLineGbk", QStringLiteral("ABC"), "GBK", kHead + "ABC" + kTail + "\r\n"},
    {"TwoLinesCrLf", QStringLiteral("A\r\nB"), "GBK", kHead + "A\r\nB" + kTail + "\r\n"},
    {"LoneLfBecomesCrLf", QStringLiteral("A\nB"), "GBK", kHead + "A\r\nB" + kTail + "\r\n"},
    {"LoneCrBecomesCrLf", QStringLiteral("A\rB"), "GBK", kHead + "A\r\nB" + kTail + "\r\n"},
    {"LfCrIsTwoBreaks", QStringLiteral("A\n\rB"), "GBK", kHead + "A\r\n\r\nB" + kTail + "\r\n"},
    {"EmptyLineKept", QStringLiteral("A\r\n\r\nB"), "GBK", kHead + "A\r\n\r\nB" + kTail + "\r\n"},
    {"TrailingBreakPutsTheTailOnItsOwnLine", QStringLiteral("A\r\n"), "UTF-8",
     kBom + kHead + "A\r\n" + kTail + "\r\n"},
    {"OnlyBlanksAreWritten", QStringLiteral("   "), "GBK", kHead + "   " + kTail + "\r\n"},
    {"EmptyMemoStillWraps", QString(), "GBK", kHead + kTail + "\r\n"},
    {"MarkupUnescaped", QStringLiteral("<a href=\"x\">&amp;</a>"), "GBK",
     kHead + "<a href=\"x\">&amp;</a>" + kTail + "\r\n"},
    {"NulEndsTheText", QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CD"), "GBK", kHead + "AB\r\n"},
    {"NulAfterABreakOpensNoEmptyLine", QStringLiteral("A\n") + QChar(u'\0') + QStringLiteral("B"), "GBK",
     kHead + "A\r\n"},
    {"ChineseUtf8", QStringLiteral("广告"), "UTF-8",
     kBom + kHead + "\xE5\xB9\xBF\xE5\x91\x8A" + kTail + "\r\n"},
    {"ChineseGbk", QStringLiteral("广告"), "GBK", kHead + "\xB9\xE3\xB8\xE6" + kTail + "\r\n"},
    {"UnrepresentableInGbkBecomesTheDefaultCharacter", QStringLiteral("广😀ก告"), "GBK",
     kHead + "\xB9\xE3??\xB8\xE6" + kTail + "\r\n"},
    {"ChineseInAsciiBecomesTheDefaultCharacter", QStringLiteral("A广"), "ANSI_X3.4-1968",
     kHead + "A?" + kTail + "\r\n"},
    {"Utf8SpellingVariantStillGetsTheMark", QStringLiteral("A"), "utf8", kBom + kHead + "A" + kTail + "\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdSnippetBytesTable, ::testing::ValuesIn(kCases), CaseName());

TEST(WriteAdSnippet, ReplacesTheFileInTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programDir = dir.path() + QLatin1Char('/');
    const QString file = programDir + QStringLiteral("ADSCode.html");
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // The earlier file is longer than the new bytes, so the check proves it is replaced rather
        // than overwritten from its start.
        earlier.write(QByteArray(4096, 'x'));
    }

    WriteAdSnippet(programDir, QStringLiteral("广告\nB"), "GBK");

    EXPECT_EQ(readAll(file), kHead + "\xB9\xE3\xB8\xE6\r\nB" + kTail + "\r\n");
    // No temporary or backup file is left beside the snippet.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ADSCode.html")});
}

TEST(WriteAdSnippet, UnwritableFolderThrowsAMessageNamingTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A "folder" below a regular file cannot hold files, not even for root.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString programDir = blocker + QLatin1Char('/');

    try {
        WriteAdSnippet(programDir, QStringLiteral("AD"), "UTF-8");
        FAIL() << "no error for an unwritable folder";
    } catch (const AdSnippetError &error) {
        // The message must contain the full file path, folder plus ADSCode.html.
        EXPECT_TRUE(error.message().contains(programDir + QStringLiteral("ADSCode.html"))) << error.what();
    }
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("ADSCode.html")));
}

TEST(WriteAdSnippet, LinkPlantedAtTheFileIsNotFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString victim = dir.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QString programDir = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(programDir));
    // The file's name is already a link to victim; the call must throw and leave the target's
    // bytes alone.
    ASSERT_TRUE(QFile::link(victim, programDir + QStringLiteral("ADSCode.html")));

    EXPECT_THROW(WriteAdSnippet(programDir, QStringLiteral("AD"), "UTF-8"), AdSnippetError);
    EXPECT_EQ(readAll(victim), QByteArray("precious"));
}

TEST(WriteAdSnippet, UnknownCodeSetThrowsBeforeTouchingTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programDir = dir.path() + QLatin1Char('/');

    EXPECT_THROW(WriteAdSnippet(programDir, QStringLiteral("AD"), "NO-SUCH-CODE-SET"), AdSnippetError);
    // The code set is checked before anything is created, so no empty ADSCode.html remains.
    EXPECT_FALSE(QFile::exists(programDir + QStringLiteral("ADSCode.html")));
}

} // namespace
