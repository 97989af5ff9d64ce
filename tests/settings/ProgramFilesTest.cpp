// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ProgramFiles.h"

#include "platform/WritableFolder.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The user's folders point into a temporary home, as XDG_CONFIG_HOME and XDG_DATA_HOME do.
class ProgramFilesTest : public ::testing::Test
{
protected:
    // Makes the program folder and sets the application name that ProgramFiles expects. It also
    // points XDG_CONFIG_HOME and XDG_DATA_HOME into the temporary folder, so any user folder
    // locate() makes lands there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        programDir = m_dir.path() + QStringLiteral("/program/");
        QDir().mkpath(programDir);
        m_oldName = QCoreApplication::applicationName();
        // The tests below expect this name to give the Quillmaker folder names.
        QCoreApplication::setApplicationName(QString::fromLatin1(ProgramFiles::ApplicationName));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    }

    // The environment and the application name belong to the whole process and outlive the
    // fixture, so each is restored here.
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        QCoreApplication::setApplicationName(m_oldName);
    }

    QTemporaryDir m_dir;
    QString m_oldName;
    // Ends with a slash; locate() results are compared against it as exact strings.
    QString programDir;
};

// The callback stands in for the writability check and records each folder it is asked about.
// locate() must ask once, about the program folder, and on a yes keep both files there and make no
// user folder.
TEST_F(ProgramFilesTest, AWritableProgramFolderKeepsBothFilesAndMakesNoUserFolder)
{
    QStringList asked;
    const ProgramFiles files = ProgramFiles::locate(programDir, [&asked](const QString &folder) {
        asked.append(folder);
        return true;
    });
    EXPECT_THAT(asked, ElementsAre(programDir));
    EXPECT_TRUE(files.inProgramFolder());
    EXPECT_EQ(files.configDir(), programDir);
    EXPECT_EQ(files.adDir(), programDir);
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/config")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/data")));
}

// On a no, settings go to XDG_CONFIG_HOME/Quillmaker/ and the ad folder to
// XDG_DATA_HOME/Quillmaker/, both with a trailing slash, and both folders are created.
TEST_F(ProgramFilesTest, AnInstalledCopyUsesTheUsersFoldersAndMakesThem)
{
    const ProgramFiles files = ProgramFiles::locate(programDir, [](const QString &) { return false; });
    EXPECT_FALSE(files.inProgramFolder());
    EXPECT_EQ(files.configDir(), m_dir.path() + QStringLiteral("/config/Quillmaker/"));
    EXPECT_EQ(files.adDir(), m_dir.path() + QStringLiteral("/data/Quillmaker/"));
    EXPECT_TRUE(QFileInfo(files.configDir()).isDir());
    EXPECT_TRUE(QFileInfo(files.adDir()).isDir());
}

// An existing user settings folder is reused, and its Config.ini is neither rewritten nor emptied.
TEST_F(ProgramFilesTest, UserFoldersThatExistAreKeptWithTheirFiles)
{
    const QString configDir = m_dir.path() + QStringLiteral("/config/Quillmaker/");
    QDir().mkpath(configDir);
    QFile kept(configDir + QStringLiteral("Config.ini"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("[Config]\nGDShow=1\n");
    kept.close();

    const ProgramFiles files = ProgramFiles::locate(programDir, [](const QString &) { return false; });
    EXPECT_EQ(files.configDir(), configDir);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[Config]\nGDShow=1\n"));
}

// Row: a path below the test folder and whether isWritableFolder must accept it.
struct WritableCase
{
    const char *name;
    const char *relativePath; // below the test's folder
    bool writable;
};

class WritableFolderTest : public ProgramFilesTest, public ::testing::WithParamInterface<WritableCase>
{
};

TEST_P(WritableFolderTest, AsksTheFileSystem)
{
    QFile plain(m_dir.path() + QStringLiteral("/plain-file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A regular file that anyone may write and run is still no folder.
    ASSERT_TRUE(plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::WriteOther | QFile::ExeOther));
    const QString path = QDir(m_dir.path()).filePath(QString::fromUtf8(GetParam().relativePath));
    EXPECT_EQ(isWritableFolder(path), GetParam().writable);
}

// Cases: a real folder, an absent path, a regular file, and a path below a regular file.
INSTANTIATE_TEST_SUITE_P(Folders, WritableFolderTest,
                         ::testing::Values(WritableCase{"OwnFolder", "program", true},
                                           WritableCase{"MissingFolder", "absent", false},
                                           WritableCase{"RegularFile", "plain-file", false},
                                           WritableCase{"BelowARegularFile", "plain-file/program", false}),
                         CaseName());

// Row: where a desktop entry is made, if one is made at all, and whether files then stay beside
// the program.
struct LayoutCase
{
    const char *name;
    const char *desktopEntry; // made below the test's folder; nullptr: none
    bool keepsFiles;
};

class ProgramLayoutTest : public ProgramFilesTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// The program lies in <test folder>/program/; as root every folder is writable, so only the layout
// can send the files away.
TEST_P(ProgramLayoutTest, AnInstalledLayoutNeverKeepsFilesBesideThePrograms)
{
    // An empty file is enough, since the checks here are about where an entry lies and what it is
    // called.
    if (GetParam().desktopEntry) {
        const QString entry = QDir(m_dir.path()).filePath(QString::fromUtf8(GetParam().desktopEntry));
        QDir().mkpath(QFileInfo(entry).path());
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ProgramFiles::keepsFilesBesideProgram(programDir), GetParam().keepsFiles);
}

// Only an entry with the program's own name in share/applications beside the program folder marks
// an installed layout. Another program's entry, or one inside the program folder, keeps the files
// beside the program.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramLayoutTest,
    ::testing::Values(LayoutCase{"BuildFolder", nullptr, true},
                      LayoutCase{"InstalledBesideShare",
                                 "share/applications/org.quillmaker.Quillmaker.desktop", false},
                      LayoutCase{"OtherProgramsEntry", "share/applications/org.example.Other.desktop", true},
                      LayoutCase{"EntryInsideTheProgramFolder",
                                 "program/share/applications/org.quillmaker.Quillmaker.desktop", true}),
    CaseName());

// A program folder that does not exist never keeps the files.
TEST_F(ProgramFilesTest, AMissingProgramFolderKeepsNoFiles)
{
    EXPECT_FALSE(ProgramFiles::keepsFilesBesideProgram(m_dir.path() + QStringLiteral("/absent/")));
}

// An empty path names no folder and reads as not writable.
TEST(WritableFolder, NoFolderNamedIsNotWritable)
{
    EXPECT_FALSE(isWritableFolder(QString()));
}

} // namespace
