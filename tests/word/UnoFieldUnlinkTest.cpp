// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// Fields that an HTML page does not produce on this engine (comments, scripts) are built through UNO
// directly, to show that Unlink removes them instead of writing out their hidden content.
#include "platform/word/UnoFieldUnlink.h"

#include "platform/word/UnoConnection.h"
#include "platform/word/UnoValues.h"
#include "platform/word/UnoWordEngine.h"
#include "tests/support/EngineSandbox.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <gtest/gtest.h>

using namespace css;

namespace {

// Creates the named service through the document's factory, sets each given property and returns
// the result as text content. A failed query, an unknown service or an unknown property throws,
// which ends the test.
uno::Reference<text::XTextContent>
makeField(const uno::Reference<lang::XComponent> &document, const char *service,
          std::initializer_list<std::pair<const char *, uno::Any>> properties)
{
    const uno::Reference<uno::XInterface> field =
        uno::Reference<lang::XMultiServiceFactory>(document, uno::UNO_QUERY_THROW)
            ->createInstance(rtl::OUString::createFromAscii(service));
    const uno::Reference<beans::XPropertySet> set(field, uno::UNO_QUERY_THROW);
    for (const auto &[name, value] : properties)
        set->setPropertyValue(rtl::OUString::createFromAscii(name), value);
    return uno::Reference<text::XTextContent>(field, uno::UNO_QUERY_THROW);
}

// Counts fields by walking the document's field enumeration to its end and discarding each
// element.
int fieldCount(const uno::Reference<lang::XComponent> &document)
{
    const uno::Reference<container::XEnumeration> fields =
        uno::Reference<text::XTextFieldsSupplier>(document, uno::UNO_QUERY_THROW)
            ->getTextFields()
            ->createEnumeration();
    int count = 0;
    for (; fields->hasMoreElements(); fields->nextElement())
        ++count;
    return count;
}

TEST(UnoFieldUnlinkTest, CommentsAndScriptsAreRemovedAndOtherFieldsBecomeTheirText)
{
    // The engine is obtained first, so a process is listening when the test connects over the same
    // pipe to build fields directly.
    EngineSandbox sandbox;
    UnoWordEngine engine(sandbox.identity());
    std::unique_ptr<WordApplication> app = engine.obtain();
    std::unique_ptr<UnoConnection> connection =
        UnoConnection::tryConnect(sandbox.identity().pipeName(), std::chrono::seconds(10));
    ASSERT_TRUE(connection);
    const uno::Reference<uno::XComponentContext> context = connection->engineContext();

    // Opens a new, empty, hidden Writer document.
    const uno::Reference<lang::XComponent> document = frame::Desktop::create(context)->loadComponentFromURL(
        "private:factory/swriter", "_blank", 0, sequenceOf({property("Hidden", uno::Any(true))}));
    const uno::Reference<text::XText> body =
        uno::Reference<text::XTextDocument>(document, uno::UNO_QUERY_THROW)->getText();
    // A single cursor serves as the insertion point for every string and field; each insertion
    // leaves the cursor behind what was inserted, so the parts follow one another in call order.
    const uno::Reference<text::XTextCursor> end = body->createTextCursor();
    const uno::Reference<text::XTextRange> at(end.get());
    body->insertString(at, "Visible ", false);
    // Three fields are built: an annotation with a remark, a script with code and an author field
    // with fixed content. The expected result keeps only the author field's content, as plain
    // text.
    body->insertTextContent(at,
                            makeField(document, "com.sun.star.text.textfield.Annotation",
                                      {{"Author", uno::Any(rtl::OUString("Reviewer"))},
                                       {"Content", uno::Any(rtl::OUString("a hidden remark"))}}),
                            false);
    body->insertString(at, "text ", false);
    body->insertTextContent(at,
                            makeField(document, "com.sun.star.text.textfield.Script",
                                      {{"ScriptType", uno::Any(rtl::OUString("JavaScript"))},
                                       {"Content", uno::Any(rtl::OUString("var hiddenScript = 1;"))}}),
                            false);
    body->insertTextContent(
        at,
        makeField(document, "com.sun.star.text.textfield.Author",
                  {{"IsFixed", uno::Any(true)}, {"Content", uno::Any(rtl::OUString("Jane Roe"))}}),
        false);
    // All three fields must exist before unlinking, so a count of zero afterwards shows that every
    // one was removed or turned into text.
    ASSERT_EQ(fieldCount(document), 3);

    // The range passed to unlink is a cursor spanning the whole text.
    const uno::Reference<text::XTextCursor> whole = body->createTextCursor();
    whole->gotoStart(false);
    whole->gotoEnd(true);
    UnoFieldUnlink::unlink(context, document, whole);

    EXPECT_EQ(fieldCount(document), 0);
    // The string is compared exactly: the annotation and the script leave nothing behind, not even
    // a space, and the author field becomes its fixed content.
    EXPECT_EQ(toQString(body->getString()), QStringLiteral("Visible text Jane Roe"));

    // The test's own document and connection are released before the application quits.
    uno::Reference<util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true);
    connection.reset();
    app->quit();
}

} // namespace
