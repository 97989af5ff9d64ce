// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoWordDocument.h"

#include "platform/word/UnoCall.h"
#include "platform/word/UnoValues.h"
#include "platform/word/WordError.h"

#include <QFileInfo>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

using namespace css;

namespace {

// The engine's export filters for Word 97-2003 (.doc, a compound file) and Word 2007-365 (.docx).
constexpr char Word97ExportFilter[] = "MS Word 97";
constexpr char Word2007ExportFilter[] = "MS Word 2007 XML";

} // namespace

UnoWordDocument::UnoWordDocument(uno::Reference<lang::XComponent> component)
    : m_component(std::move(component))
{
}

UnoWordDocument::~UnoWordDocument()
{
    try {
        const uno::Reference<util::XCloseable> closeable(m_component, uno::UNO_QUERY);
        if (closeable.is()) {
            // true: if someone vetoes, the ownership of the document passes to that party.
            closeable->close(true);
            return;
        }
    } catch (const util::CloseVetoException &) {
        return; // the vetoing party now owns the document and closes it
    } catch (const uno::Exception &) {
        // Fall back to dispose below.
    }
    try {
        m_component->dispose();
    } catch (const uno::Exception &) {
        // The engine is gone (the bridge is disposed); so is the document.
    }
}

void UnoWordDocument::saveAs(const QString &fileName, DocumentFormat format)
{
    // storeToURL, not storeAsURL: the document stays untitled, so the engine keeps no lock file beside
    // the output (it would stay there if the engine were killed before the document is closed).
    // The engine would create a missing folder on its own; a mistyped output folder must fail the job
    // instead of growing a tree where the user never looked.
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        throw WordError("SaveAs: the folder of " + fileName.toStdString() + " does not exist");
    const rtl::OUString url = toFileUrl(fileName);
    const char *filter = format == DocumentFormat::Word2007 ? Word2007ExportFilter : Word97ExportFilter;
    unoCall("SaveAs", [&] {
        const uno::Sequence<beans::PropertyValue> arguments =
            sequenceOf({property("FilterName", uno::Any(rtl::OUString::createFromAscii(filter))),
                        property("Overwrite", uno::Any(true))});
        uno::Reference<frame::XStorable>(m_component, uno::UNO_QUERY_THROW)->storeToURL(url, arguments);
    });
}
