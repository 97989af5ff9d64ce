// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// Fields.Unlink over a selection of a Writer document: what Word treats as fields becomes plain content.
namespace UnoFieldUnlink {

// Within the selection (tables and frames anchored in it included):
// - a text field becomes the text it shows; one with no visible result (script, comment) is removed;
// - hyperlinks become plain text (the link attribute is removed, not set to an empty address, which the
//   .doc export would write as an empty HYPERLINK field);
// - a linked local image becomes an embedded one (an image that cannot be read stays linked), and an
//   image loses its hyperlink.
// Throws UNO exceptions; the caller turns them into WordError.
void unlink(const css::uno::Reference<css::uno::XComponentContext> &engineContext,
            const css::uno::Reference<css::lang::XComponent> &document,
            const css::uno::Reference<css::text::XTextCursor> &selection);

} // namespace UnoFieldUnlink
