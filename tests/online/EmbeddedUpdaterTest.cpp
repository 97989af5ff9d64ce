// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/EmbeddedUpdater.h"

#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(EmbeddedUpdaterTest, CarriesTheBuiltUpdaterUnchanged)
{
    const std::optional<QByteArray> bytes = EmbeddedUpdater::read();
    ASSERT_TRUE(bytes.has_value());
    QFile built(QStringLiteral(QM_EMBEDDED_UPDATER_FILE));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(*bytes, built.readAll());
    EXPECT_TRUE(bytes->startsWith("\x7f"
                                  "ELF"));
    // The updater's window caption: these are the updater's bytes, not some other program's.
    EXPECT_TRUE(bytes->contains(QStringLiteral("更新程序").toUtf8()));
}

} // namespace
