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

using namespace std::chrono_literals;

namespace {

QString socketPath(const EngineSandbox &sandbox)
{
    return PipeSocket::path(sandbox.identity().pipeName());
}

struct OccupantCase
{
    const char *name;
    // Puts something at the path; returns what removes it again.
    std::function<std::function<void()>(const QString &path)> plant;
    PipeSocket::State state;
};

class PipeOccupantTest : public ::testing::TestWithParam<OccupantCase>
{
};

TEST_P(PipeOccupantTest, IsClassifiedWithoutFollowingIt)
{
    EngineSandbox sandbox;
    const std::function<void()> remove = GetParam().plant(socketPath(sandbox));
    EXPECT_EQ(PipeSocket::check(sandbox.identity().pipeName()), GetParam().state);
    remove();
}

std::function<void()> removePath(const QString &path)
{
    return [path] { QDir(path).removeRecursively() || QFile::remove(path); };
}

INSTANTIATE_TEST_SUITE_P(
    PipeSocket, PipeOccupantTest,
    ::testing::Values(OccupantCase{"Nothing", [](const QString &) { return std::function<void()>([] {}); },
                                   PipeSocket::State::Absent},
                      OccupantCase{"OurSocket",
                                   [](const QString &path) {
                                       auto socket = std::make_shared<ListeningSocket>(path);
                                       return std::function<void()>([socket]() mutable { socket.reset(); });
                                   },
                                   PipeSocket::State::Ours},
                      OccupantCase{"PlainFile",
                                   [](const QString &path) {
                                       QFile file(path);
                                       EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                       return removePath(path);
                                   },
                                   PipeSocket::State::Foreign},
                      OccupantCase{"Folder",
                                   [](const QString &path) {
                                       EXPECT_TRUE(QDir().mkpath(path));
                                       return removePath(path);
                                   },
                                   PipeSocket::State::Foreign},
                      OccupantCase{"LinkToOurSocket",
                                   [](const QString &path) {
                                       auto socket =
                                           std::make_shared<ListeningSocket>(path + QStringLiteral("-real"));
                                       EXPECT_TRUE(QFile::link(path + QStringLiteral("-real"), path));
                                       return std::function<void()>([socket, path]() mutable {
                                           QFile::remove(path);
                                           socket.reset();
                                       });
                                   },
                                   PipeSocket::State::Foreign}),
    CaseName());

// A peer that accepts and never answers (a hung engine, or anything else listening at our name) fails
// the attempt within the bound instead of holding the run for ever.
TEST(EnginePipeTest, SilentPeerAtOurPipeFailsTheAttempt)
{
    EngineSandbox sandbox;
    ListeningSocket silent(socketPath(sandbox));
    UnoWordEngine::Settings settings;
    settings.answerBound = 500ms;
    UnoWordEngine engine(sandbox.identity(), settings);

    EXPECT_THROW(engine.obtain(), UnoTimeoutError);
    EXPECT_GE(silent.accepted(), 1);
    EXPECT_THROW(UnoConnection::tryConnect(sandbox.identity().pipeName(), 300ms), UnoTimeoutError);
}

// A killed engine leaves its socket behind; once none of the identity's processes is left it goes.
// Something at the name that is not our socket is never removed.
TEST(EnginePipeTest, EndingTheEngineRemovesOnlyOurOwnStaleSocket)
{
    EngineSandbox sandbox;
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

    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(EngineProcess::endAll(sandbox.identity(), 0ms));
    EXPECT_TRUE(QFileInfo::exists(path));
    QFile::remove(path);
}

} // namespace
