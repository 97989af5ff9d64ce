// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/SafeFile.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Uses lstat, so it reads the path itself and not a link's target. Returns the permission bits
// including the setuid, setgid and sticky bits, or -1 when the path cannot be examined.
int unixMode(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

class SafeFileTest : public ::testing::Test
{
protected:
    // Each test starts with an empty "program" folder, which the writes target, and a sibling
    // "outside" folder holding "victim" with known bytes. A test can then check that nothing
    // outside the program folder changed.
    SafeFileTest()
    {
        QDir().mkpath(dir());
        QDir().mkpath(outsideDir());
        put(victim(), "precious");
    }

    QString dir() const { return root.filePath(QStringLiteral("program")); }
    QString outsideDir() const { return root.filePath(QStringLiteral("outside")); }
    QString victim() const { return root.filePath(QStringLiteral("outside/victim")); }
    QString in(const QString &name) const { return QDir(dir()).filePath(name); }

    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives "<missing>" when the file cannot be opened, so a missing file never compares equal to
    // expected bytes, not even to empty ones.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Lists every entry, hidden ones included, sorted by name, so a test can show that no
    // temporary or stray file is left behind.
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }

    // Removes the whole tree when the fixture is destroyed.
    QTemporaryDir root;
};

TEST_F(SafeFileTest, NewFileGetsTheBytesAndLeavesNothingElse)
{
    SafeFile::replace(dir(), QStringLiteral("Config.ini"), "a=1\n");
    EXPECT_EQ(bytesOf(in(QStringLiteral("Config.ini"))), QByteArray("a=1\n"));
    // The folder holds only the target afterwards, so no temporary file of the write remains.
    EXPECT_EQ(entries(dir()), QStringList{QStringLiteral("Config.ini")});
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsPermissionsAndGetsTheAddedOnes)
{
    put(in(QStringLiteral("app")), "old");
    ::chmod(QFile::encodeName(in(QStringLiteral("app"))).constData(), 0640);
    SafeFile::WriteOptions options;
    options.addedMode = 0111;
    SafeFile::replace(dir(), QStringLiteral("app"), "new", options);
    EXPECT_EQ(bytesOf(in(QStringLiteral("app"))), QByteArray("new"));
    // The existing 0640 is kept and addedMode is added to it: 0640 | 0111 = 0751.
    EXPECT_EQ(unixMode(in(QStringLiteral("app"))), 0751);
}

TEST_F(SafeFileTest, NewFileModeIsTakenThroughTheUmask)
{
    // The umask is process-wide, so it is changed only around the call and restored before the
    // checks.
    const mode_t previous = ::umask(022);
    SafeFile::WriteOptions options;
    options.newFileMode = 0777;
    SafeFile::replace(dir(), QStringLiteral("Update"), "u", options);
    ::umask(previous);
    // 0777 taken through umask 022 gives 0777 & ~022 = 0755.
    EXPECT_EQ(unixMode(in(QStringLiteral("Update"))), 0755);
}

// relativePath is what replace is asked to write. In "FolderOnTheWay", "sub/victim" reaches the
// victim file only by passing through the link named "sub".
struct LinkCase
{
    const char *name;
    const char *relativePath;
    // Where the link is planted (relative to the folder) and whether it leads to the outside folder
    // rather than to the file in it.
    const char *linkAt;
    bool toFolder;
};

class SafeFileLinkTest : public SafeFileTest, public ::testing::WithParamInterface<LinkCase>
{
};

// Someone who can put a link into the folder must not get our bytes written anywhere else.
TEST_P(SafeFileLinkTest, RefusesAndLeavesTheLinksTargetUntouched)
{
    ASSERT_TRUE(
        QFile::link(GetParam().toFolder ? outsideDir() : victim(), in(QLatin1String(GetParam().linkAt))));
    // After the refusal, the victim keeps its bytes, the outside folder gains nothing, the link
    // itself is still there, and the program folder holds only the link.
    EXPECT_THROW(SafeFile::replace(dir(), QLatin1String(GetParam().relativePath), "attacker"), SafeFileError);
    EXPECT_EQ(bytesOf(victim()), QByteArray("precious"));
    EXPECT_EQ(entries(outsideDir()), QStringList{QStringLiteral("victim")});
    EXPECT_TRUE(QFileInfo(in(QLatin1String(GetParam().linkAt))).isSymLink());
    EXPECT_EQ(entries(dir()), QStringList{QLatin1String(GetParam().linkAt)});
}

INSTANTIATE_TEST_SUITE_P(SafeFile, SafeFileLinkTest,
                         ::testing::Values(LinkCase{"AtTheTarget", "Config.ini", "Config.ini", false},
                                           LinkCase{"FolderLinkAtTheTarget", "Config.ini", "Config.ini",
                                                    true},
                                           LinkCase{"FolderOnTheWay", "sub/victim", "sub", true}),
                         CaseName());

TEST_F(SafeFileTest, ReplaceFileRefusesALinkAtItsName)
{
    ASSERT_TRUE(QFile::link(victim(), in(QStringLiteral("ADSCode.html"))));
    // replaceFile takes one full path instead of a folder and a relative name, and a link at that
    // name is refused just the same.
    EXPECT_THROW(SafeFile::replaceFile(in(QStringLiteral("ADSCode.html")), "ad"), SafeFileError);
    EXPECT_EQ(bytesOf(victim()), QByteArray("precious"));
}

TEST_F(SafeFileTest, RefusesAPathThatLeavesItsFolderOrNamesNoFile)
{
    // The cases are a step out of the folder, a path that collapses to a folder, an empty name,
    // and a trailing slash that names no file. "sub" is made before each case, so "sub/.." and
    // "sub/" refer to a real folder.
    for (const char *path : {"../outside/victim", "sub/..", "", "sub/"}) {
        QDir().mkpath(in(QStringLiteral("sub")));
        EXPECT_THROW(SafeFile::replace(dir(), QLatin1String(path), "x"), SafeFileError) << path;
    }
    EXPECT_EQ(bytesOf(victim()), QByteArray("precious"));
}

TEST_F(SafeFileTest, RefusesAFolderAtTheTarget)
{
    QDir().mkpath(in(QStringLiteral("Config.ini")));
    EXPECT_THROW(SafeFile::replace(dir(), QStringLiteral("Config.ini"), "x"), SafeFileError);
    // The folder standing at the name must survive the refused write.
    EXPECT_TRUE(QFileInfo(in(QStringLiteral("Config.ini"))).isDir());
}

TEST_F(SafeFileTest, CreateNewNeverTakesAnExistingNameOrLink)
{
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("outside/not-yet")), in(QStringLiteral(".delme.sh"))));
    // The link dangles: "not-yet" does not exist, so following it on creation would make a file
    // outside. The check below shows that no such file appears.
    EXPECT_THROW(SafeFile::createNew(dir(), QStringLiteral(".delme.sh"), "script", 0700), SafeFileError);
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("outside/not-yet"))));
    put(in(QStringLiteral("taken")), "theirs");
    EXPECT_THROW(SafeFile::createNew(dir(), QStringLiteral("taken"), "ours", 0600), SafeFileError);
    EXPECT_EQ(bytesOf(in(QStringLiteral("taken"))), QByteArray("theirs"));
    // A free name is created with the given bytes and exactly the mode 0600.
    SafeFile::createNew(dir(), QStringLiteral("fresh"), "ours", 0600);
    EXPECT_EQ(bytesOf(in(QStringLiteral("fresh"))), QByteArray("ours"));
    EXPECT_EQ(unixMode(in(QStringLiteral("fresh"))), 0600);
}

TEST_F(SafeFileTest, PrivateTempFoldersAreNewAndOnlyOurs)
{
    const QString first = SafeFile::makePrivateTempDir(root.path(), QStringLiteral("job"));
    const QString second = SafeFile::makePrivateTempDir(root.path(), QStringLiteral("job"));
    // Two calls with the same prefix must give different folders, each named under the base as
    // "job-" followed by more text, with mode 0700 and empty.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(root.path() + QStringLiteral("/job-"))) << first.toStdString();
    EXPECT_EQ(unixMode(first), 0700);
    EXPECT_TRUE(entries(first).isEmpty());
}

} // namespace
