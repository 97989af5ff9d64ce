// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The detection of a page's character set on any bytes, in a UTF-8 and a GBK locale, and the decoding
// of the page from the character set found, as the engine's UTF-8 copy is made.
#include "platform/CodePage.h"
#include "platform/word/HtmlInput.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)HtmlInput::declaredCharset(page);
    for (const char *locale : {"UTF-8", "GBK"}) {
        const QByteArray charset = HtmlInput::undeclaredCharset(page, locale);
        if (charset.isEmpty())
            continue;
        try {
            (void)CodePage::decode(page, charset);
        } catch (const std::runtime_error &) {
            // a character set iconv does not know: the page goes as it is
        }
    }
    return 0;
}
