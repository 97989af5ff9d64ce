// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/HtmlInput.h"

#include "platform/CodePage.h"
#include "platform/word/WordError.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Builds an absolute path into the html test-data folder; QM_TEST_DATA_DIR must be a string
// literal, because it is joined to "/html/" by literal concatenation at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(QM_TEST_DATA_DIR "/html/") + QLatin1String(name);
}

// One row of the declared-charset table: name labels the generated test, page holds the raw bytes
// and expected is what declaredCharset must return, empty when the page declares nothing.
struct DeclarationCase
{
    const char *name;
    QByteArray page;
    QByteArray expected;
};

// gtest calls PrintTo to show a parameter in its messages; printing only the name keeps the raw
// page bytes out of the output.
void PrintTo(const DeclarationCase &row, std::ostream *os)
{
    *os << row.name;
}

class DeclaredCharsetTest : public ::testing::TestWithParam<DeclarationCase>
{
};

TEST_P(DeclaredCharsetTest, NamesWhatThePageDeclares)
{
    // Compared as QByteArray, so the case must match exactly: "gbk" and "Big5" are expected back
    // as the page writes them, not normalised.
    EXPECT_EQ(HtmlInput::declaredCharset(GetParam().page), GetParam().expected);
}

// The UTF-16 rows pass an explicit length of 6 because their bytes contain zeros, which would
// otherwise end the array early. The upper-case and single-quoted rows show that tag case and
// quote style do not matter. The last three rows show that a charset word outside a meta tag, or
// an empty page, yields an empty result.
INSTANTIATE_TEST_SUITE_P(
    Pages, DeclaredCharsetTest,
    ::testing::Values(
        DeclarationCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF<html>", "UTF-8"},
        DeclarationCase{"Utf16LittleEndianByteOrderMark", QByteArray("\xFF\xFE<\0h\0", 6), "UTF-16LE"},
        DeclarationCase{"Utf16BigEndianByteOrderMark", QByteArray("\xFE\xFF\0<\0h", 6), "UTF-16BE"},
        DeclarationCase{"MetaCharset", "<html><head><meta charset=\"gbk\"></head>", "gbk"},
        DeclarationCase{"MetaCharsetUnquotedUpperCase", "<HEAD><META CHARSET=Big5>", "Big5"},
        DeclarationCase{"HttpEquivContentType",
                        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "gb2312"},
        DeclarationCase{"HttpEquivWithSingleQuotes",
                        "<meta http-equiv='content-type' content='text/html;charset=Shift_JIS'>",
                        "Shift_JIS"},
        DeclarationCase{"NoDeclaration", "<html><head><title>x</title></head><body>charset=utf-8</body>", ""},
        DeclarationCase{"CharsetOutsideAMetaTag", "<p>Set charset=\"koi8-r\" in the header</p>", ""},
        DeclarationCase{"EmptyPage", "", ""}),
    CaseName());

// A row for undeclaredCharset: the page, the code set of the locale the conversion runs under, and
// the charset the page is converted from, where empty means no conversion.
struct UndeclaredCase
{
    const char *name;
    QByteArray page;
    QByteArray localeCodeSet;
    QByteArray expected;
};

void PrintTo(const UndeclaredCase &row, std::ostream *os)
{
    *os << row.name;
}

class UndeclaredCharsetTest : public ::testing::TestWithParam<UndeclaredCase>
{
};

TEST_P(UndeclaredCharsetTest, ChoosesWhatThePageIsConvertedFrom)
{
    EXPECT_EQ(HtmlInput::undeclaredCharset(GetParam().page, GetParam().localeCodeSet), GetParam().expected);
}

// A short GBK-encoded snippet, built during static initialisation through CodePage::encode; under
// a GBK locale it is expected to stay "GBK" rather than the "GB18030" that the longer fixture
// yields.
const QByteArray ShortChineseSnippet = CodePage::encode(QStringLiteral("<p>广告：欢迎访问</p>"), "GBK");

// The locale only decides the short snippet. The long GBK fixture gives GB18030 under either
// locale, and the UTF-8 fixture gives UTF-8 under either. The declared page and the page-body
// fixture give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Pages, UndeclaredCharsetTest,
    ::testing::Values(
        UndeclaredCase{"GbkPageInAUtf8Locale", readAll(fixture("gbk-no-charset.html")), "UTF-8", "GB18030"},
        UndeclaredCase{"GbkPageInAGbkLocale", readAll(fixture("gbk-no-charset.html")), "GBK", "GB18030"},
        UndeclaredCase{"ShortGbkSnippetInAGbkLocale", ShortChineseSnippet, "GBK", "GBK"},
        UndeclaredCase{"Utf8PageInAUtf8Locale", readAll(fixture("utf8-no-charset.html")), "UTF-8", "UTF-8"},
        UndeclaredCase{"Utf8PageInAGbkLocale", readAll(fixture("utf8-no-charset.html")), "GBK", "UTF-8"},
        UndeclaredCase{"DeclaredPage", readAll(fixture("gbk-meta-charset.html")), "UTF-8", ""},
        UndeclaredCase{"AsciiPage", readAll(fixture("page-body.html")), "GBK", ""}),
    CaseName());

TEST(HtmlInputTest, DetectsGbkInAnUndeclaredChinesePage)
{
    // detectCharset is checked on its own, with no locale, against the same fixture.
    EXPECT_EQ(HtmlInput::detectCharset(readAll(fixture("gbk-no-charset.html"))), QByteArray("GB18030"));
}

TEST(HtmlInputTest, AnUndeclaredGbkPageIsReadFromAUtf8CopyWithAByteOrderMark)
{
    const HtmlInput input(fixture("gbk-no-charset.html"), "UTF-8");
    EXPECT_EQ(input.convertedFrom(), QByteArray("GB18030"));
    // The read path differs from the input path, so the engine is given a converted copy instead
    // of the original.
    EXPECT_NE(input.readPath(), fixture("gbk-no-charset.html"));
    const QByteArray copy = readAll(input.readPath());
    // The copy must begin with the three UTF-8 byte order mark bytes; mid(3) skips them before the
    // text is decoded.
    ASSERT_TRUE(copy.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(copy.mid(3)).contains(QStringLiteral("转换后的文档必须显示正确的汉字")));
    // baseUrl still names the original file in fully encoded form, not the copy.
    EXPECT_EQ(input.baseUrl(),
              QUrl::fromLocalFile(fixture("gbk-no-charset.html")).toString(QUrl::FullyEncoded));
}

TEST(HtmlInputTest, TheCopyGoesWithTheInput)
{
    // copyPath is declared outside the inner scope so the file can be checked after the HtmlInput
    // that made it is destroyed.
    QString copyPath;
    {
        const HtmlInput input(fixture("gbk-no-charset.html"), "UTF-8");
        copyPath = input.readPath();
        ASSERT_TRUE(QFile::exists(copyPath));
    }
    // Destroying the input also deletes its copy.
    EXPECT_FALSE(QFile::exists(copyPath));
}

class PageReadAsItIsTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(PageReadAsItIsTest, TheEngineReadsTheOriginal)
{
    const HtmlInput input(fixture(GetParam()), "UTF-8");
    EXPECT_EQ(input.readPath(), fixture(GetParam()));
    // An empty convertedFrom goes with reading the original, meaning no copy was made.
    EXPECT_TRUE(input.convertedFrom().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PageReadAsItIsTest,
                         ::testing::Values("gbk-meta-charset.html", "gb2312-http-equiv.html", "utf8-bom.html",
                                           "links-and-fields.html", "page-body.html"),
                         [](const ::testing::TestParamInfo<const char *> &row) {
                             // Cuts each file name at its first dot and turns hyphens into
                             // underscores, because gtest names allow only letters, digits and
                             // underscores. For example, "gb2312-http-equiv.html" becomes
                             // "gb2312_http_equiv". strchr needs the dot, and every listed name
                             // has one.
                             std::string name(row.param, std::strchr(row.param, '.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(HtmlInputTest, AnUnreadableFileThrowsWordError)
{
    // A missing file makes the constructor throw WordError rather than produce an empty input.
    EXPECT_THROW(HtmlInput(fixture("no-such-page.html"), "UTF-8"), WordError);
}

} // namespace
