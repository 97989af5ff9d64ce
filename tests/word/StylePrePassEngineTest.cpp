// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The style pre-pass with the real helper and the real engine: the document, read back through the
// engine, carries the page's computed look; nothing outside the page's folder is fetched or embedded; a
// page the pre-pass cannot handle still converts; an ended engine ends a hung pre-pass.
#include "platform/ProcessList.h"
#include "platform/style/StyleFallbackNotice.h"
#include "platform/style/StyleHelperClient.h"
#include "platform/word/EngineProcess.h"
#include "platform/word/UnoConnection.h"
#include "platform/word/UnoValues.h"
#include "platform/word/UnoWordEngine.h"
#include "platform/word/WordError.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadAll.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace css;

namespace {

// Folder of the style fixtures, with a trailing slash so file names are appended directly.
const QString StyleData = QStringLiteral(QM_TEST_DATA_DIR "/style/");

// Returns an empty string when the file cannot be opened, so a missing fixture surfaces as a later
// failed assertion rather than an exception.
QString fixtureText(const QString &name)
{
    QFile file(StyleData + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Overwrites the file and succeeds only if it opens for writing and every UTF-8 byte is written.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether a process group has no member left (killed members are reaped by their new parent soon).
bool groupGone(pid_t group)
{
    // Polls every 20 ms for up to 5 seconds. Signal 0 sent to the negated id probes the whole
    // group without signalling it, and ESRCH means no member is left. Any other error, such as
    // EPERM, keeps the loop waiting.
    for (QElapsedTimer waited; waited.elapsed() < 5000;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        if (::kill(-group, 0) != 0 && errno == ESRCH)
            return true;
    }
    return false;
}

// The notices of pages read without the pre-pass, while it lives.
class RecordedNotices
{
public:
    // Installs a sink that collects the page of each notice and ignores the second argument; the
    // mutex lets the sink and pages() run on different threads.
    RecordedNotices()
    {
        StyleFallbackNotice::setSink([this](const QString &page, const QString &) {
            const std::lock_guard lock(m_mutex);
            m_pages << page;
        });
    }
    // Resets the sink to an empty function so no later notice reaches a destroyed object.
    ~RecordedNotices() { StyleFallbackNotice::setSink({}); }
    QStringList pages() const
    {
        const std::lock_guard lock(m_mutex);
        return m_pages;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_pages;
};

class StylePrePassEngineTest : public ::testing::Test
{
protected:
    // The whole suite shares one sandbox, one helper and one engine; the engine receives the
    // helper as its styler through Settings.
    static void SetUpTestSuite()
    {
        s_sandbox = new EngineSandbox;
        s_helper = std::make_shared<StyleHelperClient>();
        UnoWordEngine::Settings settings;
        settings.styler = s_helper;
        s_engine = new UnoWordEngine(s_sandbox->identity(), settings);
    }
    static void TearDownTestSuite()
    {
        // The engine is deleted before the sandbox it runs in. The helper's process id is read
        // before s_helper is reset, because the reset leaves the pointer null. A zero id means the
        // helper never started, so there is no group to wait for.
        delete s_engine;
        delete s_sandbox;
        const pid_t helper = s_helper->processId();
        s_helper.reset();
        // Ending the helper ends the browser processes it started.
        if (helper != 0) {
            EXPECT_TRUE(groupGone(helper));
        }
    }

    // The steps of a conversion job up to its first save, on the suite's engine.
    static QString convert(const QString &page, const QString &outputName, UnoWordEngine *engine = s_engine)
    {
        // Follows a job's order: obtain, hide, add a document, insert the page, select everything,
        // unlink fields, then save as Word 97.
        std::unique_ptr<WordApplication> app = engine->obtain();
        app->setVisible(false);
        std::unique_ptr<WordDocument> document = app->addDocument();
        app->insertFile(page);
        app->wholeStory();
        app->unlinkFields();
        const QString output = s_sandbox->outputPath(outputName);
        document->saveAs(output, DocumentFormat::Word97);
        // The document is released before quit so it does not outlive its application.
        document.reset();
        app->quit();
        return output;
    }

    // Declared inline so SetUpTestSuite can assign these pointers without a definition outside the
    // class.
    static inline EngineSandbox *s_sandbox = nullptr;
    static inline std::shared_ptr<StyleHelperClient> s_helper;
    static inline UnoWordEngine *s_engine = nullptr;
};

// A saved document opened in the engine, its text portions searchable by the text they hold.
class ReadBack
{
public:
    // If no connection comes within 10 seconds, the constructor returns with nothing loaded, so
    // opened() is false and the other lookups find nothing. Otherwise the file is loaded hidden,
    // and the body is walked first, then each cell of each table.
    ReadBack(const EngineIdentity &identity, const QString &path)
        : m_connection(UnoConnection::tryConnect(identity.pipeName(), std::chrono::seconds(10)))
    {
        if (!m_connection)
            return;
        m_document = frame::Desktop::create(m_connection->engineContext())
                         ->loadComponentFromURL(toOUString(QUrl::fromLocalFile(path).toString()), "_blank", 0,
                                                sequenceOf({property("Hidden", uno::Any(true))}));
        // Body portions get a null cell reference, so cell() returns an empty Any for text outside
        // a table.
        collect(uno::Reference<text::XTextDocument>(m_document, uno::UNO_QUERY_THROW)->getText(), {});
        const uno::Reference<container::XIndexAccess> tables(
            uno::Reference<text::XTextTablesSupplier>(m_document, uno::UNO_QUERY_THROW)->getTextTables(),
            uno::UNO_QUERY_THROW);
        for (sal_Int32 t = 0; t < tables->getCount(); ++t) {
            const uno::Reference<text::XTextTable> table(tables->getByIndex(t), uno::UNO_QUERY_THROW);
            for (const rtl::OUString &name : table->getCellNames()) {
                const uno::Reference<text::XText> cell(table->getCellByName(name), uno::UNO_QUERY_THROW);
                collect(cell, uno::Reference<beans::XPropertySet>(cell, uno::UNO_QUERY_THROW));
            }
        }
    }
    // The loaded document is closed only if one was actually loaded.
    ~ReadBack()
    {
        if (m_document.is())
            uno::Reference<util::XCloseable>(m_document, uno::UNO_QUERY_THROW)->close(true);
    }

    bool opened() const { return m_document.is(); }
    // Holds the text of each portion followed by a newline, body portions first and then table
    // cells.
    QString text() const { return m_text; }

    // A property of the first portion, of its paragraph or of its table cell, whose text holds marker.
    uno::Any portion(const QString &marker, const char *name) const { return find(marker, name, 0); }
    uno::Any paragraph(const QString &marker, const char *name) const { return find(marker, name, 1); }
    uno::Any cell(const QString &marker, const char *name) const { return find(marker, name, 2); }

private:
    // One text portion with the property sets of itself and of its paragraph, plus its table
    // cell's, which stays null outside tables.
    struct Portion
    {
        QString text;
        uno::Reference<beans::XPropertySet> portion, paragraph, cell;
    };

    void collect(const uno::Reference<text::XText> &text, const uno::Reference<beans::XPropertySet> &cell)
    {
        const uno::Reference<container::XEnumeration> paragraphs =
            uno::Reference<container::XEnumerationAccess>(text, uno::UNO_QUERY_THROW)->createEnumeration();
        while (paragraphs->hasMoreElements()) {
            // The query is made without throwing, so elements that cannot be enumerated into
            // portions are skipped rather than failing the read.
            const uno::Reference<container::XEnumerationAccess> paragraph(paragraphs->nextElement(),
                                                                          uno::UNO_QUERY);
            if (!paragraph.is())
                continue;
            const uno::Reference<container::XEnumeration> portions = paragraph->createEnumeration();
            while (portions->hasMoreElements()) {
                const uno::Reference<text::XTextRange> range(portions->nextElement(), uno::UNO_QUERY_THROW);
                const QString string = toQString(range->getString());
                m_text += string + QLatin1Char('\n');
                m_portions.push_back(
                    {string, uno::Reference<beans::XPropertySet>(range, uno::UNO_QUERY_THROW),
                     uno::Reference<beans::XPropertySet>(paragraph, uno::UNO_QUERY_THROW), cell});
            }
        }
    }

    // Stops at the first portion whose text contains marker, so markers should be unique in the
    // document. Levels 0, 1 and 2 select portion, paragraph and cell. With no match it records a
    // non-fatal failure and returns an empty Any, which as() turns into a zero value.
    uno::Any find(const QString &marker, const char *name, int level) const
    {
        for (const Portion &p : m_portions) {
            if (!p.text.contains(marker))
                continue;
            const uno::Reference<beans::XPropertySet> &set = level == 0   ? p.portion
                                                             : level == 1 ? p.paragraph
                                                                          : p.cell;
            return set.is() ? set->getPropertyValue(rtl::OUString::createFromAscii(name)) : uno::Any();
        }
        ADD_FAILURE() << "no text portion holds " << marker.toStdString();
        return {};
    }

    std::unique_ptr<UnoConnection> m_connection;
    uno::Reference<lang::XComponent> m_document;
    std::vector<Portion> m_portions;
    QString m_text;
};

// Leaves the value-initialised default (zero, or empty) when the Any is empty or cannot be
// extracted into T, so a missing property compares as zero.
template <typename T> T as(const uno::Any &any)
{
    T value{};
    any >>= value;
    return value;
}

TEST_F(StylePrePassEngineTest, TheDocumentCarriesTheComputedLookAndLeavesHiddenPartsOut)
{
    const QString doc =
        convert(StyleData + QStringLiteral("cascade/page.html"), QStringLiteral("cascade.doc"));
    // The document is read back by a running engine of the same identity.
    const std::unique_ptr<WordApplication> reader = s_engine->obtain();
    const ReadBack read(s_sandbox->identity(), doc);
    // Stops the test here if nothing was loaded, since every lookup below needs the document.
    ASSERT_TRUE(read.opened());

    // CharColor packs a colour as 0xRRGGBB, so 0xcc0000 is the red the page's class gives.
    EXPECT_EQ(as<sal_Int32>(read.portion(QStringLiteral("Red by a class"), "CharColor")), 0xcc0000);
    // 150.0 is the CharWeight expected for bold text, the same value checked for the bold tag
    // further down.
    EXPECT_EQ(as<float>(read.portion(QStringLiteral("Bold by an id"), "CharWeight")), 150.0F);
    EXPECT_EQ(as<awt::FontSlant>(read.portion(QStringLiteral("Italic by a descendant"), "CharPosture")),
              awt::FontSlant_ITALIC);
    // The underline is only checked to be non-zero, so any underline style passes; the grandchild
    // row expects the child's underline not to carry down a further level.
    EXPECT_NE(as<sal_Int16>(read.portion(QStringLiteral("Underlined by a child"), "CharUnderline")), 0);
    EXPECT_EQ(as<sal_Int16>(read.portion(QStringLiteral("Not underlined: a grandchild"), "CharUnderline")),
              0);
    EXPECT_EQ(as<sal_Int32>(read.portion(QStringLiteral("Blue inherited"), "CharColor")), 0x0000cc);
    EXPECT_EQ(as<sal_Int16>(read.paragraph(QStringLiteral("Centred monospace"), "ParaAdjust")), 3);
    EXPECT_TRUE(
        toQString(as<rtl::OUString>(read.portion(QStringLiteral("Centred monospace"), "CharFontName")))
            .contains(QStringLiteral("Mono")));
    EXPECT_EQ(as<float>(read.portion(QStringLiteral("Large by an inline"), "CharHeight")), 20.0F);
    EXPECT_EQ(as<sal_Int32>(read.paragraph(QStringLiteral("Yellow background"), "ParaBackColor")), 0xffff00);
    // The cell's background is read from the table cell's own property set, which is reached
    // through the portion inside the cell.
    EXPECT_EQ(as<sal_Int32>(read.cell(QStringLiteral("Green table cell"), "BackColor")), 0x00cc00);
    // The link's text stays, with the look the browser gives a link.
    EXPECT_EQ(as<sal_Int32>(read.portion(QStringLiteral("a link kept as text"), "CharColor")), 0x0000ee);
    EXPECT_NE(as<sal_Int16>(read.portion(QStringLiteral("a link kept as text"), "CharUnderline")), 0);
    EXPECT_TRUE(
        toQString(as<rtl::OUString>(read.portion(QStringLiteral("a link kept as text"), "HyperLinkURL")))
            .isEmpty());
    // A link the page styles as plain text looks like plain text.
    EXPECT_EQ(as<sal_Int16>(read.portion(QStringLiteral("a link styled as text"), "CharUnderline")), 0);
    // The colour is only checked to differ from the link colour, so any other colour passes.
    EXPECT_NE(as<sal_Int32>(read.portion(QStringLiteral("a link styled as text"), "CharColor")), 0x0000ee);
    // Tags the engine styles itself keep the page's look around them and add their own.
    EXPECT_EQ(as<float>(read.portion(QStringLiteral("a bold tag"), "CharWeight")), 150.0F);
    EXPECT_EQ(as<sal_Int32>(read.portion(QStringLiteral("a bold tag"), "CharColor")), 0xcc0000);
    EXPECT_TRUE(toQString(as<rtl::OUString>(read.portion(QStringLiteral("a code tag"), "CharFontName")))
                    .contains(QStringLiteral("Mono")));
    EXPECT_EQ(as<sal_Int32>(read.portion(QStringLiteral("a code tag"), "CharColor")), 0xcc0000);

    EXPECT_FALSE(read.text().contains(QStringLiteral("HIDDEN"))) << read.text().toStdString();
    EXPECT_FALSE(read.text().contains(QStringLiteral("Cascade"))) << "the title is not body text";
}

TEST_F(StylePrePassEngineTest, NothingIsFetchedFromTheNetworkAndNoFileOutsideThePageFolderIsEmbedded)
{
    LoopbackHttpServer server;
    for (const char *path : {"/linked.css", "/imported.css"})
        server.setReply(path, ScriptedReply::ok("p { color: #cc0000; }"));
    // The page goes into a subfolder so that outside.png sits in that folder's parent, outside the
    // page's folder.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("page")));
    const QString outside = scratch.filePath(QStringLiteral("outside.png"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/html/images/red-square.png"), outside));
    const QString remotePage = scratch.filePath(QStringLiteral("page/remote.html"));
    const QString outsidePage = scratch.filePath(QStringLiteral("page/outside.html"));
    // The fixtures contain placeholders that are replaced here: @HOSTPORT@ with the loopback
    // server's address and @OUTSIDE@ with a file URL of the copied picture.
    ASSERT_TRUE(writeText(remotePage, fixtureText(QStringLiteral("css-fetches-loopback.html"))
                                          .replace(QStringLiteral("@HOSTPORT@"), server.hostPort())));
    ASSERT_TRUE(writeText(
        outsidePage, fixtureText(QStringLiteral("picture-outside-folder.html"))
                         .replace(QStringLiteral("@OUTSIDE@"), QUrl::fromLocalFile(outside).toString())));

    const QString remoteDoc = convert(remotePage, QStringLiteral("remote.doc"));
    // No request of any kind may reach the server, neither for the linked sheet nor for the
    // imported one. The streamed message is built only when the expectation fails, so front() is
    // only reached when the list is not empty.
    EXPECT_TRUE(server.requests().empty()) << server.requests().front().path;
    EXPECT_TRUE(catdocText(remoteDoc).contains(QStringLiteral("whose style sheets name a web server")));

    // With the pre-pass, and read as it is when the pre-pass cannot handle the page.
    UnoWordEngine::Settings fallbackSettings;
    fallbackSettings.styler =
        std::make_shared<StyleHelperClient>(QStringLiteral("/nonexistent/quillmaker-style"));
    UnoWordEngine fallback(s_sandbox->identity(), fallbackSettings);
    // The outside page is converted twice, once with the suite's engine and once with an engine
    // whose helper path does not exist, so the pre-pass and the fallback are held to the same
    // rules. arg(bool) yields "outside-1.doc" for the suite's engine and "outside-0.doc" for the
    // other.
    for (UnoWordEngine *engine : {s_engine, &fallback}) {
        const QString outsideDoc =
            convert(outsidePage, QStringLiteral("outside-%1.doc").arg(engine == s_engine), engine);
        const QString text = catdocText(outsideDoc);
        for (const char *kept : {"Text after the outside picture.", "Inline picture in a sentence.",
                                 "Floating picture beside a sentence."})
            EXPECT_TRUE(text.contains(QLatin1String(kept))) << text.toStdString();
        // The PNG file signature must not occur in the saved bytes, which shows no picture was
        // embedded. The scratch path must not occur either.
        EXPECT_FALSE(readAll(outsideDoc).contains("\x89PNG\r\n\x1a\n")) << outsideDoc.toStdString();
        EXPECT_FALSE(readAll(outsideDoc).contains(QFile::encodeName(scratch.path())));
    }
}

TEST_F(StylePrePassEngineTest, APageThePrePassCannotHandleIsReadAsBeforeAndSaysSo)
{
    // Created first so the sink is in place before the engine can report a fallback.
    RecordedNotices notices;
    UnoWordEngine::Settings settings;
    // A helper path that does not exist makes the pre-pass fail for this page.
    settings.styler = std::make_shared<StyleHelperClient>(QStringLiteral("/nonexistent/quillmaker-style"));
    UnoWordEngine engine(s_sandbox->identity(), settings);
    const QString page = StyleData + QStringLiteral("cascade/page.html");
    std::unique_ptr<WordApplication> app = engine.obtain();
    app->setVisible(false);
    std::unique_ptr<WordDocument> document = app->addDocument();
    // Unlike convert, these steps skip wholeStory and unlinkFields.
    app->insertFile(page);
    const QString output = s_sandbox->outputPath(QStringLiteral("fallback.doc"));
    document->saveAs(output, DocumentFormat::Word97);
    document.reset();
    app->quit();

    // The text still comes through, and exactly one notice was recorded, naming this page.
    EXPECT_TRUE(catdocText(output).contains(QStringLiteral("Red by a class selector")));
    EXPECT_EQ(notices.pages(), QStringList{page});
}

TEST_F(StylePrePassEngineTest, EndingTheEngineEndsAHungPrePassAndFailsTheInsertion)
{
    // A helper that takes the request and never answers; it starts a child of its own.
    auto hung = std::make_shared<StyleHelperClient>(
        QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QStringLiteral("sleep 600; :")});
    // The trailing ":" gives sh a command after sleep, so sh stays the helper process and sleep
    // runs as its child; groupGone later checks that this child has ended.
    UnoWordEngine::Settings settings;
    settings.styler = hung;
    UnoWordEngine engine(s_sandbox->identity(), settings);
    std::unique_ptr<WordApplication> app = engine.obtain();
    app->setVisible(false);
    std::unique_ptr<WordDocument> document = app->addDocument();

    // insertFile runs on another thread because it blocks on the hung helper. The future yields
    // true only if insertFile ends in WordError; any other exception is stored in the future and
    // rethrown by get().
    std::future<bool> failed = std::async(std::launch::async, [&] {
        try {
            app->insertFile(StyleData + QStringLiteral("cascade/page.html"));
        } catch (const WordError &) {
            return true;
        }
        return false;
    });
    pid_t helper = 0;
    // Waits up to 10 seconds, polling every 20 ms, because the helper's id stays zero until
    // insertFile has started it.
    for (QElapsedTimer waited; helper == 0 && waited.elapsed() < 10000;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        helper = hung->processId();
    ASSERT_NE(helper, 0);
    // If the insertion is still unfinished after 500 ms, it is waiting on the helper rather than
    // having failed early.
    ASSERT_EQ(failed.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);

    // What the watchdog does when the job's time is up.
    EngineProcess::kill(s_sandbox->identity());
    ASSERT_EQ(failed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(failed.get());
    // Killing the engine must also end the helper's whole group, the sleeping child included.
    EXPECT_TRUE(groupGone(helper));
    // The document and application are released before endAll, which is given no time to wait.
    document.reset();
    app.reset();
    EngineProcess::endAll(s_sandbox->identity(), std::chrono::milliseconds(0));
}

} // namespace
