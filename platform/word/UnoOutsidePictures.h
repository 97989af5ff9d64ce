// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

// A page read without the style pre-pass keeps its pictures as links; the unlink then reads every linked
// local file into the document. A picture linked to a local file outside the page's folder tree is taken
// out of the selection here first, as the pre-pass leaves it out of the pages it writes.
namespace UnoOutsidePictures {

// folder: the page's folder. Throws UNO exceptions; the caller turns them into WordError.
void drop(const css::uno::Reference<css::lang::XComponent> &document,
          const css::uno::Reference<css::text::XTextCursor> &selection, const QString &folder);

} // namespace UnoOutsidePictures
