// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoFieldUnlink.h"

#include "platform/word/UnoSelectionScope.h"
#include "platform/word/UnoValues.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/ucb/SimpleFileAccess.hpp>
#include <vector>

using namespace css;

namespace {

// Fields whose result is not part of the visible text.
constexpr const char *NoResultFieldServices[] = {
    "com.sun.star.text.TextField.Annotation",
    "com.sun.star.text.TextField.Script",
};

bool hasNoVisibleResult(const uno::Reference<text::XTextField> &field)
{
    // One call for the list instead of one call per service asked about: each call crosses the bridge.
    const uno::Sequence<rtl::OUString> services =
        uno::Reference<lang::XServiceInfo>(field, uno::UNO_QUERY_THROW)->getSupportedServiceNames();
    for (const char *service : NoResultFieldServices) {
        for (const rtl::OUString &supported : services) {
            if (supported.equalsAscii(service))
                return true;
        }
    }
    return false;
}

void unlinkTextFields(const uno::Reference<lang::XComponent> &document, const UnoSelectionScope &selection)
{
    struct Found
    {
        uno::Reference<text::XTextField> field;
        uno::Reference<text::XTextRange> anchor;
    };
    // Collect first: the document's field collection changes under the replacements.
    std::vector<Found> found;
    const uno::Reference<container::XEnumeration> all =
        uno::Reference<text::XTextFieldsSupplier>(document, uno::UNO_QUERY_THROW)
            ->getTextFields()
            ->createEnumeration();
    while (all->hasMoreElements()) {
        const uno::Reference<text::XTextField> field(all->nextElement(), uno::UNO_QUERY);
        if (!field.is())
            continue;
        uno::Reference<text::XTextRange> anchor = field->getAnchor();
        if (selection.contains(anchor))
            found.push_back({field, std::move(anchor)});
    }
    for (const Found &item : found) {
        const uno::Reference<text::XText> text = item.anchor->getText();
        if (hasNoVisibleResult(item.field))
            text->removeTextContent(item.field.get());
        else
            text->insertString(item.anchor, item.field->getPresentation(false), true);
    }
}

// A linked image read anew from its file, with no link: the image the document then holds itself.
uno::Reference<graphic::XGraphic> embeddedCopy(const uno::Reference<uno::XComponentContext> &context,
                                               const rtl::OUString &fileUrl)
{
    try {
        const uno::Reference<io::XInputStream> stream =
            ucb::SimpleFileAccess::create(context)->openFileRead(fileUrl);
        return graphic::GraphicProvider::create(context)->queryGraphic(
            sequenceOf({property("InputStream", uno::Any(stream))}));
    } catch (const uno::RuntimeException &) {
        throw; // the engine failed or went away: not a matter of this one image
    } catch (const uno::Exception &) {
        return {}; // missing or unreadable file: the image stays as the page had it, a link
    }
}

void unlinkImages(const uno::Reference<uno::XComponentContext> &context,
                  const uno::Reference<lang::XComponent> &document, const UnoSelectionScope &selection)
{
    const uno::Reference<container::XNameAccess> images =
        uno::Reference<text::XTextGraphicObjectsSupplier>(document, uno::UNO_QUERY_THROW)
            ->getGraphicObjects();
    const rtl::OUString hyperLink("HyperLinkURL");
    for (const rtl::OUString &name : images->getElementNames()) {
        const uno::Reference<text::XTextContent> image(images->getByName(name), uno::UNO_QUERY_THROW);
        if (!selection.contains(image->getAnchor()))
            continue;
        const uno::Reference<beans::XPropertySet> properties(image, uno::UNO_QUERY_THROW);
        rtl::OUString link;
        properties->getPropertyValue(hyperLink) >>= link;
        if (!link.isEmpty())
            properties->setPropertyValue(hyperLink, uno::Any(rtl::OUString()));

        uno::Reference<graphic::XGraphic> graphic;
        properties->getPropertyValue("Graphic") >>= graphic;
        const uno::Reference<beans::XPropertySet> descriptor(graphic, uno::UNO_QUERY);
        rtl::OUString origin;
        if (descriptor.is())
            descriptor->getPropertyValue("OriginURL") >>= origin;
        // Only local files: embedding must not make the engine fetch from the network.
        if (!origin.startsWithIgnoreAsciiCase("file:"))
            continue;
        if (const uno::Reference<graphic::XGraphic> copy = embeddedCopy(context, origin); copy.is())
            properties->setPropertyValue("Graphic", uno::Any(copy));
    }
}

} // namespace

namespace UnoFieldUnlink {

void unlink(const uno::Reference<uno::XComponentContext> &engineContext,
            const uno::Reference<lang::XComponent> &document,
            const uno::Reference<text::XTextCursor> &selection)
{
    const UnoSelectionScope range(selection);
    unlinkTextFields(document, range);
    uno::Reference<beans::XPropertyState>(selection, uno::UNO_QUERY_THROW)
        ->setPropertyToDefault("HyperLinkURL");
    unlinkImages(engineContext, document, range);
}

} // namespace UnoFieldUnlink
