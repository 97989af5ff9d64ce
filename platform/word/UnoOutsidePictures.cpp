// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoOutsidePictures.h"

#include "platform/style/FolderTree.h"
#include "platform/word/UnoSelectionScope.h"
#include "platform/word/UnoValues.h"

#include <QFileInfo>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <vector>

using namespace css;

namespace {

// An image anchored as a character goes with that character; one anchored otherwise is first made one.
// (Disposing an image the page import made leaves the document's image list broken on this engine.)
void remove(const uno::Reference<text::XTextContent> &image)
{
    const uno::Reference<beans::XPropertySet> properties(image, uno::UNO_QUERY_THROW);
    text::TextContentAnchorType anchorType = text::TextContentAnchorType_AT_PARAGRAPH;
    properties->getPropertyValue("AnchorType") >>= anchorType;
    if (anchorType != text::TextContentAnchorType_AS_CHARACTER)
        properties->setPropertyValue("AnchorType", uno::Any(text::TextContentAnchorType_AS_CHARACTER));
    const uno::Reference<text::XTextRange> anchor = image->getAnchor();
    const uno::Reference<text::XTextCursor> place =
        anchor->getText()->createTextCursorByRange(anchor->getStart());
    place->goRight(1, true);
    // The image's own character shows no text: anything else is the page's text and stays.
    if (place->getString().isEmpty())
        place->setString(rtl::OUString());
}

} // namespace

void UnoOutsidePictures::drop(const uno::Reference<lang::XComponent> &document,
                              const uno::Reference<text::XTextCursor> &selection, const QString &folder)
{
    const UnoSelectionScope scope(selection);
    const QString root = QFileInfo(folder).canonicalFilePath();
    const uno::Reference<container::XNameAccess> images =
        uno::Reference<text::XTextGraphicObjectsSupplier>(document, uno::UNO_QUERY_THROW)
            ->getGraphicObjects();
    // Collect first: the collection changes under the removals.
    std::vector<uno::Reference<text::XTextContent>> outside;
    for (const rtl::OUString &name : images->getElementNames()) {
        const uno::Reference<text::XTextContent> image(images->getByName(name), uno::UNO_QUERY_THROW);
        uno::Reference<graphic::XGraphic> graphic;
        uno::Reference<beans::XPropertySet>(image, uno::UNO_QUERY_THROW)->getPropertyValue("Graphic") >>=
            graphic;
        const uno::Reference<beans::XPropertySet> descriptor(graphic, uno::UNO_QUERY);
        rtl::OUString origin;
        if (descriptor.is())
            descriptor->getPropertyValue("OriginURL") >>= origin;
        const QUrl url(toQString(origin));
        if (url.isLocalFile() && !FolderTree::isInside(url, root) && scope.contains(image->getAnchor()))
            outside.push_back(image);
    }
    for (const uno::Reference<text::XTextContent> &image : outside)
        remove(image);
}
