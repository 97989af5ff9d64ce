// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives the permission bits (setuid, setgid, sticky and the rwx triples) of the file, or -1 when
// stat fails, so a missing updater fails the 0755 check instead of matching it.
int unixMode(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

constexpr char VersionPath[] = "/quillmaker/LastVer.ini";
const QString FakeUpdater = QStringLiteral(QM_TEST_DATA_DIR "/online/updater-leaves-mark.sh");

// The check run in a process of its own with the real start and exit.
class UpdateHandOffTest : public ::testing::Test
{
protected:
    UpdateHandOffTest() { server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0\r\n")); }

    // Runs the helper from `workDir` and gives its exit code.
    int runCheck(const QString &programFolder, const char *answer)
    {
        QProcess helper;
        helper.setWorkingDirectory(workDir.path());
        helper.start(QStringLiteral(QM_HANDOFF_HELPER),
                     {server.baseUrl(), QStringLiteral("1.1.0.0"), programFolder, QString::fromLatin1(answer),
                      FakeUpdater});
        // The helper either exits through the hand-off or returns 3, and one minute is the most
        // this test waits for either.
        EXPECT_TRUE(helper.waitForFinished(60000));
        output = QString::fromUtf8(helper.readAllStandardOutput());
        // A crash gives -1, so it can never pass for the expected 0 or 3.
        return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    }

    // The fake updater leaves its mark in the folder it was started in, a moment after the check ended.
    bool updaterStartedIn(const QString &folder) const
    {
        const QString mark = QDir(folder).filePath(QStringLiteral("started-by-updater"));
        // The updater outlives the helper and writes its mark later, so this polls every 20 ms for
        // up to 20 s before giving up.
        QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(mark) && !deadline.hasExpired())
            QThread::msleep(20);
        return QFileInfo::exists(mark);
    }

    LoopbackHttpServer server;
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QString output;
};

TEST_F(UpdateHandOffTest, YesWritesAndStartsTheUpdaterThenExitsWithZero)
{
    // Exit code 0 together with "before exit" and no "kept running" shows the process ended at the
    // hand-off and never got back from the check.
    EXPECT_EQ(runCheck(programDir.path(), "yes"), 0);
    EXPECT_EQ(output, QStringLiteral("before exit\n"));
    const QString updater = QDir(programDir.path()).filePath(QStringLiteral("Update"));
    EXPECT_EQ(unixMode(updater), 0755);
    QFile written(updater);
    QFile original(FakeUpdater);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), original.readAll());
    // Started with the check's current directory, not the program folder.
    EXPECT_TRUE(updaterStartedIn(workDir.path()));
}

TEST_F(UpdateHandOffTest, NoExitsWithZeroAndWritesNothing)
{
    // "no" also exits with 0, but the empty output shows the hand-off callback never ran.
    EXPECT_EQ(runCheck(programDir.path(), "no"), 0);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(programDir.path()).filePath(QStringLiteral("Update"))));
}

TEST_F(UpdateHandOffTest, UnwritableProgramFolderKeepsTheProgramRunning)
{
    // A plain file used as a folder name makes every path under it unusable, so writing the
    // updater must fail.
    const QString regularFile = QDir(programDir.path()).filePath(QStringLiteral("plain-file"));
    QFile file(regularFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The failed write makes the check return, so the helper reaches "kept running" and its own
    // code 3.
    EXPECT_EQ(runCheck(regularFile + QStringLiteral("/program"), "yes"), 3);
    EXPECT_EQ(output, QStringLiteral("kept running\n"));
    EXPECT_FALSE(QFileInfo::exists(QDir(workDir.path()).filePath(QStringLiteral("started-by-updater"))));
}

} // namespace
