// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoWordApplication.h"

#include "platform/CodePage.h"
#include "platform/word/EngineProcess.h"
#include "platform/word/HtmlInput.h"
#include "platform/word/StylePrePass.h"
#include "platform/word/UnoCall.h"
#include "platform/word/UnoFieldUnlink.h"
#include "platform/word/UnoOutsidePictures.h"
#include "platform/word/UnoValues.h"
#include "platform/word/UnoWordDocument.h"

#include <QFileInfo>
#include <algorithm>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <limits>

using namespace css;

namespace {

// Named explicitly: the engine's own type detection turns down some real pages (a blank line before
// <!DOCTYPE html> is enough) that this filter reads well.
constexpr char HtmlImportFilter[] = "HTML (StarWriter)";
constexpr char TextDocumentService[] = "com.sun.star.text.TextDocument";

// Moves the cursor right by count characters, in the steps of at most 32767 the API takes.
void goRight(const uno::Reference<text::XTextCursor> &cursor, int count, bool expand)
{
    while (count > 0) {
        const auto step = static_cast<sal_Int16>(std::min(count, int(std::numeric_limits<sal_Int16>::max())));
        if (!cursor->goRight(step, expand))
            return; // reached the end of the text, as Word stops at the end of the story
        count -= step;
    }
}

} // namespace

UnoWordApplication::UnoWordApplication(std::unique_ptr<UnoConnection> connection, EngineIdentity identity,
                                       std::chrono::milliseconds quitGrace,
                                       std::shared_ptr<PageStyler> styler)
    : m_connection(std::move(connection)), m_identity(std::move(identity)), m_quitGrace(quitGrace),
      m_styler(std::move(styler))
{
}

UnoWordApplication::~UnoWordApplication() = default;

const uno::Reference<uno::XComponentContext> &UnoWordApplication::engineContext() const
{
    if (!m_connection)
        throw WordError("The office engine has quit");
    return m_connection->engineContext();
}

const uno::Reference<text::XTextCursor> &UnoWordApplication::selection() const
{
    if (!m_selection.is())
        throw WordError("No document has been added");
    return m_selection;
}

void UnoWordApplication::setVisible(bool)
{
    // Nothing to do either way: the engine runs headless and its documents have no window.
}

std::unique_ptr<WordDocument> UnoWordApplication::addDocument()
{
    const uno::Reference<uno::XComponentContext> &context = engineContext();
    return unoCall("Documents.Add", [&] {
        // A document model without a frame: with no view there is no layout to keep up while a page is
        // inserted and unlinked, which makes both several times faster on large pages.
        const uno::Reference<frame::XLoadable> model(
            context->getServiceManager()->createInstanceWithContext(TextDocumentService, context),
            uno::UNO_QUERY_THROW);
        model->initNew();
        const uno::Reference<lang::XComponent> component(model, uno::UNO_QUERY_THROW);
        auto document = std::make_unique<UnoWordDocument>(component);
        m_text = uno::Reference<text::XTextDocument>(component, uno::UNO_QUERY_THROW)->getText();
        m_selection = m_text->createTextCursor();
        m_document = component;
        return document;
    });
}

void UnoWordApplication::insertFile(const QString &fileName)
{
    const uno::Reference<text::XTextCursor> &cursor = selection();
    if (!QFileInfo(fileName).isFile())
        throw WordError("InsertFile failed: no such file: " + fileName.toStdString());
    const HtmlInput input(fileName, CodePage::systemCodeSet());
    // The browser engine reads the page in the character set found for it; the styled copy declares UTF-8.
    const StylePrePass styled(m_styler.get(), fileName, input.convertedFrom(),
                              [identity = m_identity] { return !EngineProcess::find(identity).isEmpty(); });
    unoCall("InsertFile", [&] {
        uno::Reference<document::XDocumentInsertable>(cursor, uno::UNO_QUERY_THROW)
            ->insertDocumentFromURL(
                toFileUrl(styled.applied() ? styled.styledPath() : input.readPath()),
                sequenceOf(
                    {property("FilterName", uno::Any(rtl::OUString::createFromAscii(HtmlImportFilter))),
                     property("DocumentBaseURL", uno::Any(toOUString(input.baseUrl())))}));
        // The cursor now spans the inserted content; Word leaves the caret after it.
        if (!styled.applied())
            UnoOutsidePictures::drop(m_document, cursor, QFileInfo(fileName).absolutePath());
        cursor->collapseToEnd();
    });
}

void UnoWordApplication::wholeStory()
{
    selection();
    unoCall("WholeStory", [&] {
        m_selection = m_text->createTextCursor();
        m_selection->gotoStart(false);
        m_selection->gotoEnd(true);
    });
}

void UnoWordApplication::unlinkFields()
{
    const uno::Reference<text::XTextCursor> &cursor = selection();
    const uno::Reference<uno::XComponentContext> &context = engineContext();
    unoCall("Fields.Unlink", [&] { UnoFieldUnlink::unlink(context, m_document, cursor); });
}

void UnoWordApplication::setRange(int start, int end)
{
    selection();
    if (start < 0 || end < 0)
        throw WordError("SetRange failed: negative position");
    unoCall("SetRange", [&] {
        m_selection = m_text->createTextCursor();
        m_selection->gotoStart(false);
        goRight(m_selection, start, false);
        goRight(m_selection, end - start, true);
    });
}

void UnoWordApplication::endKey(int unit)
{
    selection();
    if (unit != StoryUnit)
        throw WordError("EndKey failed: only the story unit is supported");
    unoCall("EndKey", [&] {
        m_selection = m_text->createTextCursor();
        m_selection->gotoEnd(false);
    });
}

void UnoWordApplication::typeParagraph()
{
    const uno::Reference<text::XTextCursor> &cursor = selection();
    unoCall("TypeParagraph", [&] {
        // Like Word, a selection is replaced by the paragraph break; the caret ends after it.
        cursor->getText()->insertControlCharacter(cursor.get(), text::ControlCharacter::PARAGRAPH_BREAK,
                                                  true);
        cursor->collapseToEnd();
    });
}

void UnoWordApplication::quit()
{
    if (m_connection) {
        try {
            frame::Desktop::create(m_connection->engineContext())->terminate();
        } catch (const uno::Exception &) {
            // The engine ended before it answered, or had already ended: either way it is gone or
            // going, and what counts is checked below.
        }
    }
    m_selection.clear();
    m_text.clear();
    m_document.clear();
    m_connection.reset();
    if (!EngineProcess::endAll(m_identity, m_quitGrace))
        throw WordError("Quit failed: the office engine's process could not be ended");
}
