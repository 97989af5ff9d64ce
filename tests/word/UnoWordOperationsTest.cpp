// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The automation operations against the real engine; saved documents are read back with catdoc.
#include "platform/word/UnoWordEngine.h"
#include "platform/word/WordError.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Every saved file is checked to start with this signature, so a save that wrote another format,
// or an empty file, fails even when catdoc can still read text from it.
const QByteArray CompoundFileSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");
// The text catdoc gives for a link that is still a field holds this word, so counting it in that
// text counts the links left as fields.
const QString Link = QStringLiteral("HYPERLINK");

// True when a .doc holds the ASCII text in either of the forms Word 97 stores text in: 8-bit or UTF-16LE.
bool docHoldsAscii(const QByteArray &doc, const QByteArray &ascii)
{
    // Appending a zero byte after each character gives the UTF-16LE form: "DATE" becomes
    // D,0,A,0,T,0,E,0. This only holds for ASCII input.
    QByteArray utf16;
    for (const char c : ascii)
        utf16.append(c).append('\0');
    // Raw bytes are searched, so field codes are found wherever the .doc stores them, not only in
    // the text catdoc prints.
    return doc.contains(ascii) || doc.contains(utf16);
}

// One engine for the whole suite: a new profile costs a slow first start, later starts are quick.
class UnoWordOperationsTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. The sandbox is made first because the engine is
    // built from its identity.
    static void SetUpTestSuite()
    {
        s_sandbox = new EngineSandbox;
        s_engine = new UnoWordEngine(s_sandbox->identity());
    }
    static void TearDownTestSuite()
    {
        // The engine goes before the sandbox whose identity and folders it uses.
        delete s_engine;
        delete s_sandbox;
    }

    // Each test obtains the engine again, because the previous test's TearDown quit it. With the
    // profile already prepared, that start is quick.
    void SetUp() override
    {
        m_app = s_engine->obtain();
        m_app->setVisible(false);
        m_document = m_app->addDocument();
    }
    void TearDown() override
    {
        // The document handle is released before quit, so no handle is left pointing into an
        // engine that has ended.
        m_document.reset();
        m_app->quit();
    }

    // Every output lands in the suite's one sandbox, so each test needs its own file names.
    QString output(const QString &name) const { return s_sandbox->outputPath(name); }

    // The steps of a conversion job up to its first save.
    QString convert(const QString &fixture, const QString &outputName)
    {
        // wholeStory selects the entire document, so unlinkFields then acts on all of it. Its
        // tests show it leaves fields outside the selection as they were.
        m_app->insertFile(htmlFixture(fixture));
        m_app->wholeStory();
        m_app->unlinkFields();
        m_document->saveAs(output(outputName), DocumentFormat::Word97);
        // The path is returned so the caller can read the saved file back or save over it again.
        return output(outputName);
    }

    // These are shared by every test in the suite and by the classes derived from it; each test's
    // m_app and m_document are its own.
    static inline EngineSandbox *s_sandbox = nullptr;
    static inline UnoWordEngine *s_engine = nullptr;
    std::unique_ptr<WordApplication> m_app;
    std::unique_ptr<WordDocument> m_document;
};

TEST_F(UnoWordOperationsTest, SaveAsWritesAWord97FileAndASecondSaveReplacesIt)
{
    // The name has spaces and non-ASCII characters, so the path must reach the engine unchanged
    // for the save to land here.
    const QString path = output(QStringLiteral("saved twice 两次.doc"));
    m_app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    m_document->saveAs(path, DocumentFormat::Word97);
    EXPECT_TRUE(readAll(path).startsWith(CompoundFileSignature));
    // The first save holds only the page body, so the snippet's text must not be in it yet.
    EXPECT_FALSE(catdocText(path).contains(QStringLiteral("Sponsored by")));

    // EndKey with the story unit moves the caret to the document's end, so the new paragraph and
    // snippet come after the body. The second save to the same path must then replace the file
    // with one holding both.
    m_app->endKey(WordApplication::StoryUnit);
    m_app->typeParagraph();
    m_app->insertFile(htmlFixture(QStringLiteral("advertisement-snippet.html")));
    m_document->saveAs(path, DocumentFormat::Word97);
    EXPECT_TRUE(readAll(path).startsWith(CompoundFileSignature));
    const QString text = catdocText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Page body text."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sponsored by"))) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, InsertFileLeavesTheCaretAfterTheInsertedContent)
{
    m_app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    m_app->insertFile(htmlFixture(QStringLiteral("advertisement-snippet.html")));
    m_document->saveAs(output(QStringLiteral("two inserts.doc")), DocumentFormat::Word97);
    const QString text = catdocText(output(QStringLiteral("two inserts.doc")));
    const qsizetype body = text.indexOf(QStringLiteral("Page body text."));
    const qsizetype snippet = text.indexOf(QStringLiteral("Sponsored by"));
    // indexOf gives -1 when the text is missing. Asserting the body first means snippet > body
    // proves the order rather than two absences.
    ASSERT_GE(body, 0) << text.toStdString();
    EXPECT_GT(snippet, body) << text.toStdString();
}

// The worker's advertisement steps after the first save: head (SetRange(0,0), InsertFile, TypeParagraph),
// then tail (EndKey(6), TypeParagraph, InsertFile, TypeParagraph). The snippet's link, inserted after
// the unlink, stays a link.
TEST_F(UnoWordOperationsTest, HeadAndTailSnippetsComeOutInOrderAndKeepTheirLinks)
{
    // convert has already unlinked the page's own links, so only links inserted after this point
    // should survive.
    const QString path =
        convert(QStringLiteral("links-and-fields.html"), QStringLiteral("head and tail.doc"));
    const QString snippet = htmlFixture(QStringLiteral("advertisement-snippet.html"));
    // A zero-length range at 0 puts the caret at the very start for the head snippet.
    m_app->setRange(0, 0);
    m_app->insertFile(snippet);
    m_app->typeParagraph();
    m_app->endKey(WordApplication::StoryUnit);
    m_app->typeParagraph();
    m_app->insertFile(snippet);
    m_app->typeParagraph();
    m_document->saveAs(path, DocumentFormat::Word97);

    const QString text = catdocText(path);
    // The text is split on lines and each line is simplified. Lines left empty after that are
    // dropped, so only real paragraphs remain.
    QStringList paragraphs = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &paragraph : paragraphs)
        paragraph = paragraph.simplified();
    paragraphs.removeAll(QString());
    // At least four paragraphs are needed so that index 1 and size-2 are different from the first
    // and last paragraphs. The layout is: head snippet, the page's first paragraph, ..., its last
    // paragraph, tail snippet.
    ASSERT_GE(paragraphs.size(), 4) << text.toStdString();
    EXPECT_TRUE(paragraphs.first().startsWith(QStringLiteral("Sponsored by HYPERLINK")))
        << text.toStdString();
    EXPECT_EQ(paragraphs.at(1), QStringLiteral("Before first link after.")) << text.toStdString();
    EXPECT_EQ(paragraphs.at(paragraphs.size() - 2), QStringLiteral("Last paragraph.")) << text.toStdString();
    EXPECT_TRUE(paragraphs.last().startsWith(QStringLiteral("Sponsored by HYPERLINK"))) << text.toStdString();
    // Exactly two links are expected, one from each copy of the snippet. Any more would mean a
    // link of the page survived the unlink.
    EXPECT_EQ(text.count(Link), 2) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, UnlinkTurnsLinksAndFieldsIntoTheirText)
{
    // Saved before the unlink, the page's links and fields are fields of the .doc.
    m_app->insertFile(htmlFixture(QStringLiteral("links-and-fields.html")));
    m_document->saveAs(output(QStringLiteral("fields kept.doc")), DocumentFormat::Word97);
    const QString before = catdocText(output(QStringLiteral("fields kept.doc")));
    // The fixture holds two links and a date field, all still present as fields before the unlink.
    EXPECT_EQ(before.count(Link), 2) << before.toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("DATE"))) << before.toStdString();

    m_app->wholeStory();
    m_app->unlinkFields();
    m_document->saveAs(output(QStringLiteral("fields unlinked.doc")), DocumentFormat::Word97);
    const QString text = catdocText(output(QStringLiteral("fields unlinked.doc")));
    EXPECT_FALSE(text.contains(Link)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DATE"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("USERNAME"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Before first link after."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Second second link paragraph."))) << text.toStdString();
    // The fields' results stay as plain text once their codes are gone.
    EXPECT_TRUE(text.contains(QStringLiteral("Date field: 06/18/20 end."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Author field: Jane Roe end."))) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, UnlinkReachesIntoTablesAndNestedTables)
{
    const QString path = convert(QStringLiteral("links-in-table.html"), QStringLiteral("table.doc"));
    const QString text = catdocText(path);
    EXPECT_FALSE(text.contains(Link)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DATE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cell link"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nested link"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("06/18/20"))) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, UnlinkLeavesWhatLiesOutsideTheSelection)
{
    m_app->insertFile(htmlFixture(QStringLiteral("links-and-fields.html")));
    // The range covers exactly the first paragraph's text, so only that paragraph's link is
    // unlinked. Of the fixture's two links, one should remain, along with the date field.
    m_app->setRange(0, int(QStringLiteral("Before first link after.").size()));
    m_app->unlinkFields();
    m_document->saveAs(output(QStringLiteral("first paragraph unlinked.doc")), DocumentFormat::Word97);
    const QString text = catdocText(output(QStringLiteral("first paragraph unlinked.doc")));
    EXPECT_TRUE(text.contains(QStringLiteral("Before first link after."))) << text.toStdString();
    EXPECT_EQ(text.count(Link), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DATE"))) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, UnlinkEmbedsLinkedImagesAndDropsTheirLinks)
{
    m_app->insertFile(htmlFixture(QStringLiteral("relative-image.html")));
    m_document->saveAs(output(QStringLiteral("images linked.doc")), DocumentFormat::Word97);
    const QByteArray linked = readAll(output(QStringLiteral("images linked.doc")));
    // Before the unlink, the image is held as an INCLUDEPICTURE field pointing outside the
    // document.
    EXPECT_TRUE(docHoldsAscii(linked, "INCLUDEPICTURE"));
    EXPECT_TRUE(docHoldsAscii(linked, "HYPERLINK"));

    m_app->wholeStory();
    m_app->unlinkFields();
    m_document->saveAs(output(QStringLiteral("images embedded.doc")), DocumentFormat::Word97);
    const QByteArray embedded = readAll(output(QStringLiteral("images embedded.doc")));
    EXPECT_FALSE(docHoldsAscii(embedded, "INCLUDEPICTURE"));
    EXPECT_FALSE(docHoldsAscii(embedded, "HYPERLINK"));
    // After the unlink, the PNG file signature in the raw bytes shows that the picture's data is
    // now inside the .doc.
    EXPECT_TRUE(embedded.contains("\x89PNG\r\n\x1a\n"));
}

TEST_F(UnoWordOperationsTest, AMissingImageDoesNotFailTheConversion)
{
    // The conversion must still save, keeping the text on both sides of the picture that could not
    // be found.
    const QString path = convert(QStringLiteral("missing-image.html"), QStringLiteral("missing image.doc"));
    const QString text = catdocText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Text before the missing picture."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Text after the missing picture."))) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, APageTheEnginesTypeDetectionWouldRejectIsRead)
{
    const QString path =
        convert(QStringLiteral("blank-line-before-doctype.html"), QStringLiteral("blank line.doc"));
    EXPECT_TRUE(catdocText(path).contains(QStringLiteral("A blank line comes before the doctype.")));
}

struct CharsetCase
{
    const char *name;
    const char *fixture;
    // The expected text is decoded with fromUtf8 before it is compared with catdoc's output.
    const char *expected; // UTF-8
};

void PrintTo(const CharsetCase &row, std::ostream *os)
{
    *os << row.name;
}

class UnoWordCharsetTest : public UnoWordOperationsTest, public ::testing::WithParamInterface<CharsetCase>
{
};

TEST_P(UnoWordCharsetTest, ThePageArrivesAsTheRightCharacters)
{
    const CharsetCase &row = GetParam();
    // The case name doubles as the output file name, so the cases never save over each other.
    const QString path = convert(QString::fromLatin1(row.fixture), QString::fromLatin1(row.name) + ".doc");
    const QString text = catdocText(path);
    EXPECT_TRUE(text.contains(QString::fromUtf8(row.expected))) << text.toStdString();
    // A byte-order mark must be taken as a marker, not carried into the document as a character.
    EXPECT_FALSE(text.contains(QChar(0xFEFF))) << "a byte-order mark became a character";
    // A replacement character means some bytes were decoded under the wrong charset.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, UnoWordCharsetTest,
    ::testing::Values(
        CharsetCase{"GbkWithoutDeclaration", "gbk-no-charset.html", "转换后的文档必须显示正确的汉字"},
        CharsetCase{"GbkDeclaredByMetaCharset", "gbk-meta-charset.html", "用元素声明了字符集的简体中文页面"},
        CharsetCase{"Gb2312DeclaredByHttpEquiv", "gb2312-http-equiv.html", "用旧式写法声明了字符集"},
        CharsetCase{"Utf8WithByteOrderMark", "utf8-bom.html", "开头有字节顺序标记的页面"},
        CharsetCase{"Utf8WithoutDeclaration", "utf8-no-charset.html", "没有声明字符集的 UTF-8 页面"}),
    CaseName());

TEST_F(UnoWordOperationsTest, AConvertedCopyStillFindsThePagesRelativeImages)
{
    // The same undeclared-GBK page also uses a relative image. Finding the PNG bytes and no
    // INCLUDEPICTURE field shows that the image was resolved and embedded.
    const QString path = convert(QStringLiteral("gbk-no-charset.html"), QStringLiteral("gbk image.doc"));
    const QByteArray doc = readAll(path);
    EXPECT_TRUE(doc.contains("\x89PNG\r\n\x1a\n"));
    EXPECT_FALSE(docHoldsAscii(doc, "INCLUDEPICTURE"));
}

struct FailingCall
{
    const char *name;
    // A plain function pointer is enough, because the captureless lambdas in the rows convert to
    // it. Each row uses only the arguments it needs.
    void (*call)(WordApplication &app, WordDocument &document, const EngineSandbox &sandbox);
};

void PrintTo(const FailingCall &row, std::ostream *os)
{
    *os << row.name;
}

class UnoWordFailureTest : public UnoWordOperationsTest, public ::testing::WithParamInterface<FailingCall>
{
};

TEST_P(UnoWordFailureTest, ThrowsWordError)
{
    // Each row runs on this test's own app and document. The shared engine is quit in TearDown as
    // usual afterwards.
    EXPECT_THROW(GetParam().call(*m_app, *m_document, *s_sandbox), WordError);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, UnoWordFailureTest,
    ::testing::Values(
        FailingCall{"InsertFileOfAMissingFile",
                    [](WordApplication &app, WordDocument &, const EngineSandbox &) {
                        app.insertFile(htmlFixture(QStringLiteral("no-such-page.html")));
                    }},
        FailingCall{"InsertFileOfAFolder",
                    [](WordApplication &app, WordDocument &, const EngineSandbox &) {
                        // The path names a folder of fixtures, not a file.
                        app.insertFile(htmlFixture(QStringLiteral("images")));
                    }},
        FailingCall{"SaveAsIntoAMissingFolder",
                    [](WordApplication &, WordDocument &document, const EngineSandbox &sandbox) {
                        document.saveAs(sandbox.outputPath(QStringLiteral("no-such-folder/out.doc")),
                                        DocumentFormat::Word97);
                    }},
        FailingCall{"SaveAsBelowAFile",
                    [](WordApplication &, WordDocument &document, const EngineSandbox &) {
                        // The parent of this path is a regular file, so nothing can be created
                        // below it.
                        document.saveAs(htmlFixture(QStringLiteral("page-body.html/out.doc")),
                                        DocumentFormat::Word97);
                    }},
        FailingCall{"EndKeyWithAnotherUnit",
                    [](WordApplication &app, WordDocument &, const EngineSandbox &) {
                        // Any unit other than the story unit must be refused. One below it picks a
                        // neighbouring value.
                        app.endKey(WordApplication::StoryUnit - 1);
                    }},
        FailingCall{"SetRangeWithANegativeStart",
                    [](WordApplication &app, WordDocument &, const EngineSandbox &) { app.setRange(-1, 0); }},
        FailingCall{"CallOnAClosedDocument",
                    [](WordApplication &app, WordDocument &, const EngineSandbox &) {
                        std::unique_ptr<WordDocument> second = app.addDocument();
                        // Releasing the second document's handle closes it, so the typeParagraph
                        // that follows falls on a closed document and must throw.
                        second.reset();
                        app.typeParagraph();
                    }}),
    CaseName());

} // namespace
