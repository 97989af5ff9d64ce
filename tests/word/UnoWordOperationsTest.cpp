// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The automation operations against the real engine; saved documents are read back with catdoc.
#include "EngineSandbox.h"
#include "QtPrinters.h"
#include "UnoWordEngine.h"
#include "WordError.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray CompoundFileSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");

// One engine for the whole suite: a new profile costs a slow first start, later starts are quick.
class UnoWordOperationsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_sandbox = new EngineSandbox;
        s_engine = new UnoWordEngine(s_sandbox->identity());
    }
    static void TearDownTestSuite()
    {
        delete s_engine;
        delete s_sandbox;
    }

    void SetUp() override
    {
        m_app = s_engine->obtain();
        m_app->setVisible(false);
        m_document = m_app->addDocument();
    }
    void TearDown() override
    {
        m_document.reset();
        m_app->quit();
    }

    // The steps a conversion job takes up to its first save.
    QString convert(const QString &fixture, const QString &outputName)
    {
        m_app->insertFile(htmlFixture(fixture));
        m_app->wholeStory();
        m_app->unlinkFields();
        const QString output = s_sandbox->outputPath(outputName);
        m_document->saveAs(output);
        return output;
    }

    static inline EngineSandbox *s_sandbox = nullptr;
    static inline UnoWordEngine *s_engine = nullptr;
    std::unique_ptr<WordApplication> m_app;
    std::unique_ptr<WordDocument> m_document;
};

TEST_F(UnoWordOperationsTest, SaveAsWritesAWord97FileAndASecondSaveReplacesIt)
{
    const QString output = s_sandbox->outputPath(QStringLiteral("saved twice.doc"));
    m_app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    m_document->saveAs(output);
    EXPECT_TRUE(fileBytes(output).startsWith(CompoundFileSignature));
    EXPECT_TRUE(catdocText(output).contains(QStringLiteral("Page body text.")));

    m_app->endKey(6);
    m_app->typeParagraph();
    m_app->insertFile(htmlFixture(QStringLiteral("advertisement-snippet.html")));
    m_document->saveAs(output);
    EXPECT_TRUE(fileBytes(output).startsWith(CompoundFileSignature));
    const QString text = catdocText(output);
    EXPECT_TRUE(text.contains(QStringLiteral("Page body text.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sponsored by")));
}

TEST_F(UnoWordOperationsTest, InsertFileLeavesTheCaretAfterTheInsertedContent)
{
    m_app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    m_app->insertFile(htmlFixture(QStringLiteral("advertisement-snippet.html")));
    const QString output = s_sandbox->outputPath(QStringLiteral("two inserts.doc"));
    m_document->saveAs(output);
    const QString text = catdocText(output);
    const qsizetype body = text.indexOf(QStringLiteral("Page body text."));
    const qsizetype snippet = text.indexOf(QStringLiteral("Sponsored by"));
    ASSERT_GE(body, 0) << text.toStdString();
    ASSERT_GE(snippet, 0) << text.toStdString();
    EXPECT_LT(body, snippet) << text.toStdString();
}

TEST_F(UnoWordOperationsTest, UnlinkTurnsLinksAndFieldsIntoTheirText)
{
    const QString output = convert(QStringLiteral("links-and-fields.html"), QStringLiteral("unlinked.doc"));
    const QString text = catdocText(output);
    EXPECT_FALSE(text.contains(QStringLiteral("HYPERLINK"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DATE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Before first link after."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Date field: 06/18/20 end."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Author field: Jane Roe end."))) << text.toStdString();
}

} // namespace
