// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/TrimLowCodes.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimLowCodes, TrimsControlCharactersAtBothEndsOnly)
{
    const QString text = QStringLiteral("\r\n\t \x01 <p>a\r\n\tb</p> \x1f\n\n");
    EXPECT_EQ(trimLowCodes(text), QStringLiteral("<p>a\r\n\tb</p>"));
    // U+00A0 and U+3000 are above 32, so they are text, not blanks.
    EXPECT_EQ(trimLowCodes(QStringLiteral("\u3000x\u00a0")), QStringLiteral("\u3000x\u00a0"));
    EXPECT_EQ(trimLowCodes(QStringLiteral(" \n ")), QString());
}

} // namespace
