// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineIdentity.h"

#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test keeps its identities' secrets in a cache folder of its own.
class EngineIdentityTest : public ::testing::Test
{
protected:
    // Saves XDG_CACHE_HOME and points it at this test's own cache folder, so derived secrets land
    // there. The destructor puts the saved value back.
    EngineIdentityTest() : m_previous(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    }
    ~EngineIdentityTest() override { qputenv("XDG_CACHE_HOME", m_previous); }

    // Holds the secret folders that identities create.
    QTemporaryDir cache;
    // Parent of the program folders the tests derive identities from.
    QTemporaryDir root;

private:
    QByteArray m_previous;
};

// Permission bits, including setuid, setgid and sticky, of the path itself. lstat does not follow
// a link. The result is -1 when the path cannot be read.
int unixMode(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Two different program folders must differ in pipe name, profile folder and command-line marker.
TEST_F(EngineIdentityTest, ProgramFoldersNeverShareAnEngine)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("one")) &&
                QDir(root.path()).mkpath(QStringLiteral("two")));
    const EngineIdentity one = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("one")));
    const EngineIdentity two = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("two")));
    EXPECT_NE(one.pipeName(), two.pipeName());
    EXPECT_NE(one.profileDir(), two.profileDir());
    EXPECT_NE(one.commandLineMarker(), two.commandLineMarker());
}

// A link to the folder yields the same pipe and profile as the folder itself.
TEST_F(EngineIdentityTest, TheSameFolderReachedThroughALinkHasTheSameEngine)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("program")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("program")), root.filePath(QStringLiteral("link"))));
    const EngineIdentity direct = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("program")));
    const EngineIdentity linked = EngineIdentity::forProgramFolder(root.filePath(QStringLiteral("link")));
    EXPECT_EQ(direct.pipeName(), linked.pipeName());
    EXPECT_EQ(direct.profileDir(), linked.profileDir());
}

// The pipe has the shape <prefix>-<uid>-<16 hex>-<24 hex>-<slot>/engine. The 16-hex part names the
// cache subfolder, which must be mode 0700 and holds the profile "slot-3" for slot 3. The 24-hex
// part equals the trimmed contents of pipe-secret, a file of mode 0600.
TEST_F(EngineIdentityTest, TheDerivedIdentityNamesTheUserAndLiesInAPrivateFolderOfTheUsersCache)
{
    const EngineIdentity identity = EngineIdentity::forProgramFolder(root.path(), 3);
    const QRegularExpression pipe(
        QStringLiteral("^quillmaker-%1-([0-9a-f]{16})-([0-9a-f]{24})-3/engine$").arg(getuid()));
    const QRegularExpressionMatch match = pipe.match(identity.pipeName());
    ASSERT_TRUE(match.hasMatch()) << identity.pipeName().toStdString();
    const QString folder = cache.filePath(QStringLiteral("quillmaker/") + match.captured(1));
    EXPECT_EQ(identity.profileDir(), folder + QStringLiteral("/slot-3"));
    EXPECT_EQ(unixMode(folder), 0700);
    QFile secret(folder + QStringLiteral("/pipe-secret"));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll().trimmed(), match.captured(2).toLatin1());
    EXPECT_EQ(unixMode(secret.fileName()), 0600);
}

// The pipe's name shows in the process list while an engine runs, but no other user can know it
// beforehand: the random part is drawn once per program folder and user, then kept.
TEST_F(EngineIdentityTest, ThePipesRandomPartIsKeptForTheFolderAndSharedByItsSlots)
{
    // The default slot ends in "-0/engine". chopped(9) removes those nine characters, so slot 1's
    // name is the same prefix plus "-1/engine". Another cache folder holds no secret yet, so the
    // name derived there differs.
    const EngineIdentity first = EngineIdentity::forProgramFolder(root.path());
    const EngineIdentity again = EngineIdentity::forProgramFolder(root.path());
    const EngineIdentity slot1 = EngineIdentity::forProgramFolder(root.path(), 1);
    EXPECT_EQ(first.pipeName(), again.pipeName());
    EXPECT_TRUE(first.pipeName().endsWith(QStringLiteral("-0/engine")));
    EXPECT_EQ(slot1.pipeName(), first.pipeName().chopped(9) + QStringLiteral("-1/engine"));
    EXPECT_NE(slot1.profileDir(), first.profileDir());

    QTemporaryDir otherCache;
    qputenv("XDG_CACHE_HOME", otherCache.path().toUtf8());
    const EngineIdentity elsewhere = EngineIdentity::forProgramFolder(root.path());
    EXPECT_NE(elsewhere.pipeName(), first.pipeName());
}

// withFreshPipeName keeps the profile folder but changes the pipe. The new name is then what a
// later forProgramFolder returns. A directly given pipe name gets "/engine" appended, and a fresh
// one inserts "-…" before that suffix.
TEST_F(EngineIdentityTest, AFreshPipeNameIsKeptForLaterRuns)
{
    const EngineIdentity first = EngineIdentity::forProgramFolder(root.path());
    const EngineIdentity fresh = first.withFreshPipeName();
    EXPECT_NE(fresh.pipeName(), first.pipeName());
    EXPECT_EQ(fresh.profileDir(), first.profileDir());
    EXPECT_EQ(EngineIdentity::forProgramFolder(root.path()).pipeName(), fresh.pipeName());

    const EngineIdentity own(QStringLiteral("test-pipe"), QStringLiteral("/tmp/profile"));
    EXPECT_EQ(own.pipeName(), QStringLiteral("test-pipe/engine"));
    EXPECT_TRUE(own.withFreshPipeName().pipeName().startsWith(QStringLiteral("test-pipe-")));
    EXPECT_TRUE(own.withFreshPipeName().pipeName().endsWith(QStringLiteral("/engine")));
}

// The secret file is replaced by a link to a file outside the cache whose content is known. The
// derived name must not contain that content.
TEST_F(EngineIdentityTest, ASecretNotOfOursIsNotUsed)
{
    const EngineIdentity first = EngineIdentity::forProgramFolder(root.path());
    const QString secretFile = QFileInfo(first.profileDir()).absolutePath() + QStringLiteral("/pipe-secret");
    ASSERT_TRUE(QFile::remove(secretFile));
    QTemporaryDir outside;
    const QString planted = outside.filePath(QStringLiteral("known"));
    QFile known(planted);
    ASSERT_TRUE(known.open(QIODevice::WriteOnly));
    known.write("000000000000000000000000\n");
    known.close();
    ASSERT_TRUE(QFile::link(planted, secretFile));
    EXPECT_FALSE(EngineIdentity::forProgramFolder(root.path())
                     .pipeName()
                     .contains(QStringLiteral("-000000000000000000000000-")));
}

// The profile folder becomes a file URL whose space and UTF-8 bytes are percent-encoded. The
// marker is that URL after "-env:UserInstallation=".
TEST_F(EngineIdentityTest, TheMarkerIsTheProfileArgumentAsAFileUrl)
{
    const EngineIdentity identity(QStringLiteral("pipe"), QStringLiteral("/tmp/a folder/引擎"));
    EXPECT_EQ(identity.profileUrl(), QByteArray("file:///tmp/a%20folder/%E5%BC%95%E6%93%8E"));
    EXPECT_EQ(identity.commandLineMarker(), "-env:UserInstallation=" + identity.profileUrl());
}

// Slots of one folder share the profile's parent folder but differ in pipe, lock and marker. Each
// lock file lies in that shared folder.
TEST_F(EngineIdentityTest, SlotsOfOneProgramFolderHaveEnginesAndLocksOfTheirOwn)
{
    const EngineIdentity first = EngineIdentity::forProgramFolder(root.path(), 1);
    const EngineIdentity second = EngineIdentity::forProgramFolder(root.path(), 2);
    EXPECT_NE(first.pipeName(), second.pipeName());
    EXPECT_NE(first.lockPath(), second.lockPath());
    EXPECT_NE(first.commandLineMarker(), second.commandLineMarker());
    EXPECT_EQ(QFileInfo(first.profileDir()).path(), QFileInfo(second.profileDir()).path());
    EXPECT_EQ(QFileInfo(first.lockPath()).path(), QFileInfo(first.profileDir()).path());
}

} // namespace
