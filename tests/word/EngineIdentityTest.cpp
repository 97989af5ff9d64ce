// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineIdentity.h"

#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EngineIdentityTest, ProgramFoldersNeverShareAnEngine)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("one")) &&
                QDir(root.path()).mkpath(QStringLiteral("two")));
    const EngineIdentity one = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("one")));
    const EngineIdentity two = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("two")));
    EXPECT_NE(one.pipeName(), two.pipeName());
    EXPECT_NE(one.profileDir(), two.profileDir());
    EXPECT_NE(one.commandLineMarker(), two.commandLineMarker());
}

TEST(EngineIdentityTest, TheSameFolderReachedThroughALinkHasTheSameEngine)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("program")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("program")), root.filePath(QStringLiteral("link"))));
    const EngineIdentity direct = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("program")));
    const EngineIdentity linked = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("link")));
    EXPECT_EQ(direct.pipeName(), linked.pipeName());
    EXPECT_EQ(direct.profileDir(), linked.profileDir());
}

TEST(EngineIdentityTest, TheDerivedIdentityNamesTheUserAndLiesInTheUsersCache)
{
    const EngineIdentity identity = EngineIdentity::forProgramFolder(QDir::currentPath());
    EXPECT_TRUE(identity.pipeName().startsWith(QStringLiteral("quillmaker-%1-").arg(getuid())));
    EXPECT_TRUE(identity.profileDir().contains(QStringLiteral("/quillmaker/")));
}

TEST(EngineIdentityTest, SlotsOfOneProgramFolderHaveEnginesAndLocksOfTheirOwn)
{
    const EngineIdentity first = EngineIdentity::forProgramFolder(QDir::currentPath(), 1);
    const EngineIdentity second = EngineIdentity::forProgramFolder(QDir::currentPath(), 2);
    EXPECT_NE(first.pipeName(), second.pipeName());
    EXPECT_NE(first.lockPath(), second.lockPath());
    EXPECT_NE(first.commandLineMarker(), second.commandLineMarker());
    EXPECT_EQ(QFileInfo(first.profileDir()).path(), QFileInfo(second.profileDir()).path());
    EXPECT_EQ(QFileInfo(first.lockPath()).path(), QFileInfo(first.profileDir()).path());
}

TEST(EngineIdentityTest, TheMarkerIsTheProfileArgumentAsAFileUrl)
{
    const EngineIdentity identity(QStringLiteral("pipe"), QStringLiteral("/tmp/a folder/引擎"));
    EXPECT_EQ(identity.profileUrl(), QByteArray("file:///tmp/a%20folder/%E5%BC%95%E6%93%8E"));
    EXPECT_EQ(identity.commandLineMarker(), "-env:UserInstallation=" + identity.profileUrl());
}

} // namespace
