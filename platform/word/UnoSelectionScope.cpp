// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoSelectionScope.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/text/XTextContent.hpp>

using namespace css;

namespace {

// Tables inside frames inside tables...: far more than any imported page nests.
constexpr int MaxNesting = 32;

// Returns the anchor of the table or frame holding the range, read from its TextTable or TextFrame
// property; empty when neither is set or the range has no properties.
uno::Reference<text::XTextRange> enclosingAnchor(const uno::Reference<text::XTextRange> &range)
{
    const uno::Reference<beans::XPropertySet> properties(range, uno::UNO_QUERY);
    if (!properties.is())
        return {};
    const uno::Reference<beans::XPropertySetInfo> info = properties->getPropertySetInfo();
    for (const char *name : {"TextTable", "TextFrame"}) {
        const rtl::OUString property = rtl::OUString::createFromAscii(name);
        uno::Reference<text::XTextContent> container;
        if (info->hasPropertyByName(property))
            properties->getPropertyValue(property) >>= container;
        if (container.is())
            return container->getAnchor();
    }
    return {};
}

} // namespace

// m_range holds the cursor itself, so the scope follows the cursor's later moves.
UnoSelectionScope::UnoSelectionScope(const uno::Reference<text::XTextCursor> &cursor)
    : m_range(cursor.get()), m_compare(cursor->getText(), uno::UNO_QUERY_THROW)
{
}

bool UnoSelectionScope::contains(uno::Reference<text::XTextRange> range) const
{
    // Each round either answers or climbs one enclosing anchor; an empty anchor or MaxNesting
    // rounds ends in false.
    for (int depth = 0; range.is() && depth < MaxNesting; ++depth) {
        try {
            // True when the range starts at or after the selection's start and ends at or before
            // its end, bounds included.
            return m_compare->compareRegionStarts(m_range, range) >= 0 &&
                   m_compare->compareRegionEnds(range, m_range) >= 0;
        } catch (const lang::IllegalArgumentException &) {
            // The comparison throws for a range in another text, such as a table cell or frame.
            range = enclosingAnchor(range);
        }
    }
    return false;
}
