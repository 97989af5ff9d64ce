// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "tests/support/EngineSandbox.h"
#include "tests/support/ReadAll.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The three small pages of tests/data/mainwindow/three-pages (an English paragraph, a Chinese heading,
// a link in a list), as the window and the batch command convert them through the real engine.
namespace ThreePages {

inline const QStringList Names = {QStringLiteral("plain-paragraph.html"),
                                  QStringLiteral("chinese-heading.htm"), QStringLiteral("link-in-list.HTML")};

// Copies the pages into folder (which must exist).
inline void copyInto(const QString &folder)
{
    for (const QString &page : Names)
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/mainwindow/three-pages/") + page, folder + page));
}

// The three .doc files, nothing else, each read back with its text and without the link's field code.
inline void expectDocuments(const QString &outDir)
{
    using ::testing::HasSubstr;
    const QStringList expected = {QStringLiteral("plain-paragraph.doc"),
                                  QStringLiteral("chinese-heading.doc"), QStringLiteral("link-in-list.doc")};
    EXPECT_THAT(QDir(outDir).entryList(QDir::Files),
                ::testing::UnorderedElementsAre(expected[0], expected[1], expected[2]));
    for (const QString &document : expected)
        EXPECT_TRUE(readAll(outDir + document).startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
            << document.toStdString();
    EXPECT_THAT(catdocText(outDir + expected[0]).toStdString(), HasSubstr("First page of the batch."));
    EXPECT_THAT(catdocText(outDir + expected[1]).toStdString(), HasSubstr("批量转换测试"));
    const QString third = catdocText(outDir + expected[2]);
    EXPECT_THAT(third.toStdString(), HasSubstr("Third page with a link."));
    EXPECT_THAT(third.toStdString(), ::testing::Not(HasSubstr("HYPERLINK")));
}

} // namespace ThreePages
