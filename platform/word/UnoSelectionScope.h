// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

// Whether a range of a Writer document lies in a selection. A range inside a table cell or a frame lies in
// another text than the selection; it counts by the anchor of its table or frame.
class UnoSelectionScope
{
public:
    explicit UnoSelectionScope(const css::uno::Reference<css::text::XTextCursor> &cursor);

    bool contains(css::uno::Reference<css::text::XTextRange> range) const;

private:
    css::uno::Reference<css::text::XTextRange> m_range;
    css::uno::Reference<css::text::XTextRangeCompare> m_compare;
};
