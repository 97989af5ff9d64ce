// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// What lies at the engine's pipe before an engine is there: checked, never trusted, never waited on for
// ever. No engine is started here.
#include "platform/word/EngineProcess.h"
#include "platform/word/PipeSocket.h"
#include "platform/word/UnoConnection.h"
#include "platform/word/UnoWordEngine.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/word/ListeningSocket.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

QString socketPath(const EngineSandbox &sandbox)
{
    return PipeSocket::path(sandbox.identity().pipeName());
}

struct OccupantCase
{
    const char *name;
    // Giving a file to another user needs root (as CI runs).
    bool needsRoot;
    // Puts something at the pipe's folder or socket path; returns what removes it again.
    std::function<std::function<void()>(const QString &folder, const QString &socket)> plant;
    PipeSocket::State state;
    // Whether makeFolder() may use the folder as it then is.
    bool folderUsable;
};

void PrintTo(const OccupantCase &row, std::ostream *os)
{
    *os << row.name;
}

class PipeOccupantTest : public ::testing::TestWithParam<OccupantCase>
{
};

TEST_P(PipeOccupantTest, IsClassifiedWithoutFollowingIt)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    EngineSandbox sandbox;
    const QString pipe = sandbox.identity().pipeName();
    const std::function<void()> remove = GetParam().plant(PipeSocket::folder(pipe), socketPath(sandbox));
    EXPECT_EQ(PipeSocket::check(pipe), GetParam().state);
    EXPECT_EQ(PipeSocket::makeFolder(pipe), GetParam().folderUsable);
    remove();
    QDir(PipeSocket::folder(pipe)).removeRecursively();
}

std::function<void()> removePath(const QString &path)
{
    return [path] {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    };
}

std::function<void()> nothingToRemove()
{
    return [] {};
}

// Our socket in the folder as it stands.
std::function<void()> listenAt(const QString &path)
{
    auto socket = std::make_shared<ListeningSocket>(path);
    return [socket]() mutable { socket.reset(); };
}

bool makeFolder(const QString &folder, mode_t mode)
{
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), mode) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    PipeSocket, PipeOccupantTest,
    ::testing::Values(
        OccupantCase{"Nothing", false, [](const QString &, const QString &) { return nothingToRemove(); },
                     PipeSocket::State::Absent, true},
        OccupantCase{"EmptyPrivateFolder", false,
                     [](const QString &folder, const QString &) {
                         EXPECT_TRUE(makeFolder(folder, 0700));
                         return nothingToRemove();
                     },
                     PipeSocket::State::Absent, true},
        OccupantCase{"OurSocket", false,
                     [](const QString &folder, const QString &socket) {
                         EXPECT_TRUE(makeFolder(folder, 0700));
                         return listenAt(socket);
                     },
                     PipeSocket::State::Ours, true},
        OccupantCase{"PlainFile", false,
                     [](const QString &folder, const QString &socket) {
                         EXPECT_TRUE(makeFolder(folder, 0700));
                         QFile file(socket);
                         EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                         return removePath(socket);
                     },
                     PipeSocket::State::Foreign, true},
        OccupantCase{"FolderAtTheSocketsName", false,
                     [](const QString &folder, const QString &socket) {
                         EXPECT_TRUE(makeFolder(folder, 0700));
                         EXPECT_TRUE(QDir().mkpath(socket));
                         return removePath(socket);
                     },
                     PipeSocket::State::Foreign, true},
        OccupantCase{"LinkToOurSocket", false,
                     [](const QString &folder, const QString &socket) {
                         EXPECT_TRUE(makeFolder(folder, 0700));
                         std::function<void()> close = listenAt(socket + QStringLiteral("-real"));
                         EXPECT_TRUE(QFile::link(socket + QStringLiteral("-real"), socket));
                         return close;
                     },
                     PipeSocket::State::Foreign, true},
        OccupantCase{"OurSocketInAFolderOpenToOthers", false,
                     [](const QString &folder, const QString &socket) {
                         EXPECT_TRUE(makeFolder(folder, 0755));
                         return listenAt(socket);
                     },
                     PipeSocket::State::Foreign, false},
        OccupantCase{"LinkAtTheFoldersName", false,
                     [](const QString &folder, const QString &socket) {
                         const QString real = folder + QStringLiteral("-real");
                         EXPECT_TRUE(makeFolder(real, 0700));
                         EXPECT_TRUE(QFile::link(real, folder));
                         std::function<void()> close = listenAt(socket);
                         return std::function<void()>([close, real, folder] {
                             close();
                             QFile::remove(folder);
                             QDir(real).removeRecursively();
                         });
                     },
                     PipeSocket::State::Foreign, false},
        OccupantCase{"FileAtTheFoldersName", false,
                     [](const QString &folder, const QString &) {
                         QFile file(folder);
                         EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                         return removePath(folder);
                     },
                     PipeSocket::State::Foreign, false},
        // Another user took the folder's name first and waits in it with a socket open to everyone.
        OccupantCase{"OtherUsersFolder", true,
                     [](const QString &folder, const QString &socket) {
                         EXPECT_TRUE(makeFolder(folder, 0777));
                         std::function<void()> close = listenAt(socket);
                         for (const QString &path : {folder, socket})
                             EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                         return close;
                     },
                     PipeSocket::State::Foreign, false}),
    CaseName());

// A peer that accepts and never answers (a hung engine, or anything else listening at our name) fails
// the attempt within the bound instead of holding the run for ever.
TEST(EnginePipeTest, SilentPeerAtOurPipeFailsTheAttempt)
{
    EngineSandbox sandbox;
    ASSERT_TRUE(PipeSocket::makeFolder(sandbox.identity().pipeName()));
    ListeningSocket silent(socketPath(sandbox));
    UnoWordEngine::Settings settings;
    settings.answerBound = 500ms;
    UnoWordEngine engine(sandbox.identity(), settings);

    EXPECT_THROW(engine.obtain(), UnoTimeoutError);
    EXPECT_GE(silent.accepted(), 1);
    EXPECT_THROW(UnoConnection::tryConnect(sandbox.identity().pipeName(), 300ms), UnoTimeoutError);
}

// A killed engine leaves its socket behind; once none of the identity's processes is left it goes, and
// the pipe's folder with it. Something at the name that is not our socket is never removed.
TEST(EnginePipeTest, EndingTheEngineRemovesOnlyOurOwnStaleSocket)
{
    EngineSandbox sandbox;
    ASSERT_TRUE(PipeSocket::makeFolder(sandbox.identity().pipeName()));
    const QString path = socketPath(sandbox);
    {
        ListeningSocket stale(path);
        // Leaves the socket file as a killed engine leaves it.
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral("-kept")));
    }
    ASSERT_TRUE(QFile::rename(path + QStringLiteral("-kept"), path));
    ASSERT_EQ(PipeSocket::check(sandbox.identity().pipeName()), PipeSocket::State::Ours);
    EXPECT_TRUE(EngineProcess::endAll(sandbox.identity(), 0ms));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(PipeSocket::folder(sandbox.identity().pipeName())));

    ASSERT_TRUE(PipeSocket::makeFolder(sandbox.identity().pipeName()));
    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(EngineProcess::endAll(sandbox.identity(), 0ms));
    EXPECT_TRUE(QFileInfo::exists(path));
    QFile::remove(path);
}

} // namespace
