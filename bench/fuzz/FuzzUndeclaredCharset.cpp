// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The detection of a page's character set on any bytes, in a UTF-8 and a GBK locale.
#include "platform/word/HtmlInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)HtmlInput::declaredCharset(page);
    (void)HtmlInput::undeclaredCharset(page, "UTF-8");
    (void)HtmlInput::undeclaredCharset(page, "GBK");
    return 0;
}
