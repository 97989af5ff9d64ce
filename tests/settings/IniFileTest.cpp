// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/IniFile.h"

#include "settings/IniError.h"
#include "tests/support/CaseName.h"
#include "tests/support/ReadAll.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// QM_TEST_DATA_DIR is a string literal from the build, pasted into this one; fixture names are
// appended to the folder.
const QString DataDir = QStringLiteral(QM_TEST_DATA_DIR "/ini/");
// A sentinel that no fixture stores, so a test can tell a returned default apart from an empty or
// real value.
const QString Default = QStringLiteral("<default>");

// One read row: the fixture, section and key to read, and the text expected from them.
struct ReadCase
{
    const char *name;
    const char *fixture;
    const char *section;
    const char *key;
    std::optional<QString> expected; // nothing: the key counts as absent
};

void PrintTo(const ReadCase &row, std::ostream *out)
{
    *out << row.name;
}

class IniReadTest : public ::testing::TestWithParam<ReadCase>
{
};

// Checks both read paths: value() must report presence exactly as the row says, and readString()
// must give the stored text, or the Default sentinel when the key is absent.
TEST_P(IniReadTest, ReadsValue)
{
    const ReadCase &row = GetParam();
    const IniFile ini(DataDir + QString::fromUtf8(row.fixture));
    // An assertion rather than an expectation: without the fixture, every later check would only
    // test the absent-file path.
    ASSERT_TRUE(ini.exists());
    const QString section = QString::fromUtf8(row.section);
    const QString key = QString::fromUtf8(row.key);

    EXPECT_EQ(ini.value(section, key).has_value(), row.expected.has_value());
    EXPECT_EQ(ini.readString(section, key, Default), row.expected.value_or(Default));
}

// Reading rules: only the outer pair of matching quotes (double or single) is stripped. Blanks and
// tabs around keys and values drop, and names ignore case. The first of duplicate keys and the
// first of duplicate sections win. Keys of another section or before any section are not seen, a
// value runs from the first equals sign, and readString cuts at 2047 characters.
const ReadCase ReadCases[] = {
    {"DoubleQuotesStripped", "quoted-values.ini", "Config", "Double",
     QStringLiteral("C:\\Program Files\\out")},
    {"SingleQuotesStripped", "quoted-values.ini", "Config", "Single", QStringLiteral("single quoted")},
    {"MismatchedQuotesKept", "quoted-values.ini", "Config", "Mismatched",
     QStringLiteral("\"left double, right single'")},
    {"LoneQuoteKept", "quoted-values.ini", "Config", "LoneQuote", QStringLiteral("\"")},
    {"InnerQuotesKept", "quoted-values.ini", "Config", "InnerQuotes", QStringLiteral("a \"b\" c")},
    {"BlanksInsideQuotesKept", "quoted-values.ini", "Config", "QuotedBlanks", QStringLiteral("  padded  ")},
    {"OnlyOuterPairStripped", "quoted-values.ini", "Config", "TwoPairs", QStringLiteral("\"twice\"")},
    {"BlanksAroundValueDropped", "blanks-around-values.ini", "Config", "RFolder",
     QStringLiteral("/data/out dir")},
    {"TabsAroundKeyAndValueDropped", "blanks-around-values.ini", "Config", "TimeOut", QStringLiteral("60")},
    {"EmptyValueIsNotDefault", "empty-timeout.ini", "Config", "TimeOut", QString()},
    {"AbsentKeyGivesDefault", "missing-keys.ini", "Config", "TimeOut", std::nullopt},
    {"SectionNameIgnoresCase", "mixed-case-names.ini", "Config", "TimeOut", QStringLiteral("42")},
    {"KeyNameIgnoresCase", "mixed-case-names.ini", "CONFIG", "rFolder", QStringLiteral("/Mixed/Case")},
    {"ChinesePathSurvives", "chinese-utf8.ini", "Config", "RFolder", QStringLiteral("/home/用户/转换结果/")},
    {"ChineseTextSurvives", "chinese-utf8.ini", "Config", "ADS", QStringLiteral("<p>欢迎访问本站</p>")},
    {"ByteOrderMarkBeforeSection", "utf8-bom-crlf.ini", "Config", "RFolder", QStringLiteral("/with/bom")},
    {"CrLfNotPartOfValue", "utf8-bom-crlf.ini", "Config", "TimeOut", QStringLiteral("90")},
    {"FirstOfDuplicateKeysCounts", "duplicate-keys-and-sections.ini", "Config", "TimeOut",
     QStringLiteral("30")},
    {"OnlyFirstOfDuplicateSectionsCounts", "duplicate-keys-and-sections.ini", "Config", "RFolder",
     std::nullopt},
    {"KeyOfOtherSectionNotSeen", "other-section-only.ini", "Config", "TimeOut", std::nullopt},
    {"KeyBeforeAnySectionNotSeen", "key-before-any-section.ini", "Config", "TimeOut", std::nullopt},
    {"ValueRunsFromFirstEquals", "equals-in-value.ini", "Config", "ADS",
     QStringLiteral("<a href=\"page.html\" title=a=b>link</a>")},
    {"LongValueCutTo2047", "long-value.ini", "Config", "RFolder",
     QStringLiteral("0123456789").repeated(300).left(2047)},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, IniReadTest, ::testing::ValuesIn(ReadCases), CaseName());

// Unlike readString, value() is not cut: all 3000 characters of the long fixture come back.
TEST(IniFileTest, ValueReturnsWholeStoredText)
{
    const IniFile ini(DataDir + QStringLiteral("long-value.ini"));
    EXPECT_EQ(ini.value(QStringLiteral("Config"), QStringLiteral("RFolder")),
              QStringLiteral("0123456789").repeated(300));
}

// A missing file is not an error: exists() is false and both reads report absence.
TEST(IniFileTest, AbsentFileGivesDefault)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath(QStringLiteral("Config.ini")));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.value(QStringLiteral("Config"), QStringLiteral("TimeOut")), std::nullopt);
    EXPECT_EQ(ini.readString(QStringLiteral("Config"), QStringLiteral("TimeOut"), Default), Default);
}

// The file path names a folder, so opening it fails in a way other than absence, and that must
// throw IniError instead of reading as absent.
TEST(IniFileTest, UnreadableFileThrows)
{
    QTemporaryDir dir;
    const IniFile ini(dir.path()); // a folder stands where the file should be
    EXPECT_THROW(ini.value(QStringLiteral("Config"), QStringLiteral("TimeOut")), IniError);
}

// The cut keeps at most 2047 UTF-16 units but never splits a surrogate pair. 2046 + 2 = 2048 units
// would leave half the emoji, so it is dropped whole; 2045 + 2 = 2047 fits and is kept.
TEST(IniFileTest, CutKeepsSurrogatePairsWhole)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const QString text = QString(2046, u'a') + emoji;
    EXPECT_EQ(IniFile::cutToReadLimit(text), QString(2046, u'a'));
    EXPECT_EQ(IniFile::cutToReadLimit(QString(2045, u'a') + emoji), QString(2045, u'a') + emoji);
}

// One write row: the target and what to write, plus the single stretch of bytes expected to
// change.
struct WriteCase
{
    const char *name;
    const char *fixture; // empty: no file exists before the write
    const char *section;
    const char *key;
    QString value;
    QByteArray before; // the one stretch of the file the write changes (empty: appended)
    QByteArray after;
};

void PrintTo(const WriteCase &row, std::ostream *out)
{
    *out << row.name;
}

class IniWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

// The expected file is the fixture's bytes with the row's one change applied, so any other byte
// the write touches fails the comparison. Reading back through value() shows the written text
// reads as stored.
TEST_P(IniWriteTest, ChangesOnlyItsLine)
{
    const WriteCase &row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QByteArray original;
    if (*row.fixture) {
        original = readAll(DataDir + QString::fromUtf8(row.fixture));
        // The replacement is only a valid expectation when the stretch occurs once; a second match
        // would change two places in the expected bytes.
        ASSERT_EQ(original.count(row.before), 1) << "the changed stretch must be unique";
        ASSERT_TRUE(QFile::copy(DataDir + QString::fromUtf8(row.fixture), path));
    }
    QByteArray expected = original;
    // An empty before means an append; when no file existed, original is empty and the expected
    // bytes are just after.
    if (row.before.isEmpty())
        expected += row.after;
    else
        expected.replace(row.before, row.after);

    const IniFile ini(path);
    ini.writeString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), row.value);

    EXPECT_EQ(readAll(path), expected);
    EXPECT_EQ(ini.value(QString::fromUtf8(row.section), QString::fromUtf8(row.key)), row.value);
}

// Writer rules: a value is replaced in place, keeping the key's own spelling and the blanks around
// the equals sign. A missing key goes after the section's last line, and a missing section goes at
// the end using CRLF in the CRLF fixture and LF in a new file. The byte-order mark is kept, and
// text is written as UTF-8. An empty value stays present, and a value with outer quotes or blanks
// is wrapped in double quotes so reading does not strip them.
const WriteCase WriteCases[] = {
    {"ReplacesValueInPlace", "write-target-crlf.ini", "Config", "TimeOut", QStringLiteral("60"),
     "TimeOut=180\r\n", "TimeOut=60\r\n"},
    {"KeepsKeySpellingAndBlanksBeforeValue", "write-target-crlf.ini", "config", "RFOLDER",
     QStringLiteral("/new"), "RFolder = /old", "RFolder = /new"},
    {"AddsKeyAfterLastLineOfSection", "write-target-crlf.ini", "Config", "ADS", QStringLiteral("x"),
     "TimeOut=180\r\n", "TimeOut=180\r\nADS=x\r\n"},
    {"AddsSectionAtEndWithFilesLineEnding", "write-target-crlf.ini", "New", "K", QStringLiteral("v"), "X=1",
     "X=1\r\n[New]\r\nK=v\r\n"},
    {"AddsKeyToSectionEndingTheFile", "section-at-end-no-newline.ini", "Config", "TimeOut",
     QStringLiteral("60"), "RFolder=/old", "RFolder=/old\nTimeOut=60\n"},
    {"CreatesFileAndSection", "", "Config", "TimeOut", QStringLiteral("60"), "", "[Config]\nTimeOut=60\n"},
    {"KeepsByteOrderMark", "utf8-bom-crlf.ini", "Config", "TimeOut", QStringLiteral("120"), "TimeOut=90",
     "TimeOut=120"},
    {"WritesChineseAsUtf8", "utf8-bom-crlf.ini", "Config", "RFolder", QStringLiteral("/数据/输出/"),
     "RFolder=/with/bom", QStringLiteral("RFolder=/数据/输出/").toUtf8()},
    {"EmptyValueStaysPresent", "write-target-crlf.ini", "Config", "TimeOut", QString(), "TimeOut=180",
     "TimeOut="},
    {"QuotesKeepOuterQuotes", "write-target-crlf.ini", "Config", "TimeOut", QStringLiteral("'60'"),
     "TimeOut=180", "TimeOut=\"'60'\""},
    {"QuotesKeepOuterBlanks", "write-target-crlf.ini", "Config", "TimeOut", QStringLiteral(" 60 "),
     "TimeOut=180", "TimeOut=\" 60 \""},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, IniWriteTest, ::testing::ValuesIn(WriteCases), CaseName());

// A value with LF or CR would put text on a new line that reads as a section or key, so each such
// write must throw IniError with the path in its message.
TEST(IniFileTest, ValueWithLineBreakIsRefusedAndFileUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    ASSERT_TRUE(QFile::copy(DataDir + QStringLiteral("write-target-crlf.ini"), path));
    const IniFile ini(path);

    // Each value is tried in turn, one with LF only and one with a bare CR only.
    for (const QString &value :
         {QStringLiteral("x\n[Other]\nTimeOut=0"), QStringLiteral("x\rRFolder=/evil")}) {
        try {
            ini.writeString(QStringLiteral("Config"), QStringLiteral("TimeOut"), value);
            ADD_FAILURE() << "a value with a line break was written";
        } catch (const IniError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unable to write to ") + path);
        }
    }
    // Compared after both attempts, so neither refused write may leave any change behind.
    EXPECT_EQ(readAll(path), readAll(DataDir + QStringLiteral("write-target-crlf.ini")));
}

// The parent of the target is a regular file, so the folder can neither exist nor be made;
// message() and what() must both carry the same text.
TEST(IniFileTest, WriteUnderRegularFileFails)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/Config.ini");

    try {
        IniFile(path).writeString(QStringLiteral("Config"), QStringLiteral("TimeOut"), QStringLiteral("60"));
        FAIL() << "the write reported success";
    } catch (const IniError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unable to write to ") + path);
        // toStdString converts to UTF-8, so this expects what() to hold the message in that
        // encoding.
        EXPECT_STREQ(error.what(), ("Unable to write to " + path.toStdString()).c_str());
    }
}

// One round-trip row: a section, key and value that are written, then read back.
struct RoundTripCase
{
    const char *name;
    QString section;
    QString key;
    QString value;
};

void PrintTo(const RoundTripCase &row, std::ostream *os)
{
    *os << row.name;
}

class IniRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

// What writeString stores, value() gives back unchanged. Found by the INI fuzz driver: a text that
// begins with U+FEFF lost that character on reading, since the UTF-8 decoder took it for a
// byte-order mark, so a value came back changed and a key or section was never found again.
TEST_P(IniRoundTripTest, StoredValueReadsBackUnchanged)
{
    // "Other" is written first so the file already exists, and the row's write goes through the
    // existing-file path; reading "Other" afterwards shows that the second write left it intact.
    QTemporaryDir dir;
    const IniFile ini(dir.filePath(QStringLiteral("Config.ini")));
    ini.writeString(QStringLiteral("Config"), QStringLiteral("Other"), QStringLiteral("first"));
    ini.writeString(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(ini.value(GetParam().section, GetParam().key), std::optional<QString>(GetParam().value));
    EXPECT_EQ(ini.value(QStringLiteral("Config"), QStringLiteral("Other")),
              std::optional<QString>(QStringLiteral("first")));
}

// Rows put U+FEFF at the start of a value, a key and a section name, and one value has outer
// blanks and quotes that must come back as stored.
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniRoundTripTest,
    ::testing::Values(RoundTripCase{"ValueStartingWithByteOrderMark", QStringLiteral("Config"),
                                    QStringLiteral("ADS"), QStringLiteral("\uFEFF<b>ad</b>")},
                      RoundTripCase{"KeyStartingWithByteOrderMark", QStringLiteral("Config"),
                                    QStringLiteral("\uFEFF\uFEFF@"), QStringLiteral("1")},
                      RoundTripCase{"SectionStartingWithByteOrderMark", QStringLiteral("\uFEFFOther"),
                                    QStringLiteral("Key"), QStringLiteral("v")},
                      RoundTripCase{"BlanksAndQuotesAround", QStringLiteral("Config"),
                                    QStringLiteral("RFolder"), QStringLiteral(" 'quoted' ")}),
    CaseName());

// A link planted at Config.ini must not carry the settings (or anything else) into the file it names.
TEST(IniFileTest, WriteThroughAPlantedLinkIsRefused)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Config]\nTimeOut=1\n");
    }
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    // On Unix QFile::link makes a symbolic link. The write must throw, leave the victim's bytes as
    // they were, and leave Config.ini a link and not a regular file.
    ASSERT_TRUE(QFile::link(victim, path));

    EXPECT_THROW(
        IniFile(path).writeString(QStringLiteral("Config"), QStringLiteral("TimeOut"), QStringLiteral("60")),
        IniError);
    EXPECT_EQ(readAll(victim), QByteArray("[Config]\nTimeOut=1\n"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// An empty key, a key holding an equals sign, and a section holding a closing bracket could not be
// read back as written. Each throws std::invalid_argument rather than IniError, and no file is
// created.
TEST(IniFileTest, InvalidNamesAreProgrammingErrors)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath(QStringLiteral("Config.ini")));
    EXPECT_THROW(ini.writeString(QStringLiteral("Config"), QString(), QStringLiteral("v")),
                 std::invalid_argument);
    EXPECT_THROW(ini.writeString(QStringLiteral("Config"), QStringLiteral("a=b"), QStringLiteral("v")),
                 std::invalid_argument);
    EXPECT_THROW(ini.writeString(QStringLiteral("Con]fig"), QStringLiteral("K"), QStringLiteral("v")),
                 std::invalid_argument);
    EXPECT_FALSE(ini.exists());
}

} // namespace
