// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/style/PageStyler.h"
#include "platform/word/EngineIdentity.h"
#include "platform/word/UnoConnection.h"
#include "platform/word/WordApplication.h"

#include <chrono>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <memory>

// The automation operations over one UNO connection. The selection is a text cursor in the document
// added last; like Word's, it is collapsed after an insertion.
class UnoWordApplication : public WordApplication
{
public:
    // quitGrace: how long quit() waits for the engine to end by itself before it kills it.
    // styler: the style pre-pass of each inserted page; null: none.
    UnoWordApplication(std::unique_ptr<UnoConnection> connection, EngineIdentity identity,
                       std::chrono::milliseconds quitGrace, std::shared_ptr<PageStyler> styler = nullptr);
    ~UnoWordApplication() override;

    void setVisible(bool visible) override;
    std::unique_ptr<WordDocument> addDocument() override;
    void insertFile(const QString &fileName) override;
    void wholeStory() override;
    void unlinkFields() override;
    void setRange(int start, int end) override;
    void endKey(int unit) override;
    void typeParagraph() override;
    void quit() override;

private:
    // Throw WordError after quit(), or before a document has been added.
    const css::uno::Reference<css::uno::XComponentContext> &engineContext() const;
    const css::uno::Reference<css::text::XTextCursor> &selection() const;

    // Declared first, so that it goes last: the references below are released before the bridge goes.
    std::unique_ptr<UnoConnection> m_connection;
    EngineIdentity m_identity;
    std::chrono::milliseconds m_quitGrace;
    std::shared_ptr<PageStyler> m_styler;
    css::uno::Reference<css::lang::XComponent> m_document;
    css::uno::Reference<css::text::XText> m_text;
    css::uno::Reference<css::text::XTextCursor> m_selection;
};
