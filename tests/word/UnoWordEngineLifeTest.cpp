// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// Starting, reaching, losing and ending the real engine.
#include "platform/ProcessList.h"
#include "platform/word/EngineProcess.h"
#include "platform/word/EngineProfile.h"
#include "platform/word/PipeSocket.h"
#include "platform/word/UnoWordEngine.h"
#include "platform/word/WordError.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/word/ListeningSocket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Far beyond any answer of a live engine: only a hang reaches it.
constexpr auto HangBound = 60s;

TEST(UnoWordEngineLifeTest, TheFirstStartPreparesTheProfileAndQuitLeavesNoProcess)
{
    EngineSandbox sandbox;
    UnoWordEngine engine(sandbox.identity());
    EXPECT_FALSE(EngineProfile::isPrepared(sandbox.identity().profileDir()));

    std::unique_ptr<WordApplication> app = engine.obtain();
    EXPECT_TRUE(EngineProfile::isPrepared(sandbox.identity().profileDir()));
    EXPECT_EQ(EngineProcess::find(sandbox.identity()).size(), 1);

    std::unique_ptr<WordDocument> document = app->addDocument();
    app->insertFile(htmlFixture(QStringLiteral("page-body.html"))); // unsaved changes do not hold it up
    app->quit();
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty());
    EXPECT_THROW(app->addDocument(), WordError);
}

struct ForeignOccupant
{
    const char *name;
    // Giving a folder to another user needs root (as CI runs).
    bool needsRoot;
    // Puts it at the pipe's folder and socket paths; gives the listener when it is a socket.
    std::function<std::unique_ptr<ListeningSocket>(const QString &folder, const QString &socket)> plant;
};

void PrintTo(const ForeignOccupant &row, std::ostream *os)
{
    *os << row.name;
}

class ForeignPipeTest : public ::testing::TestWithParam<ForeignOccupant>
{
};

// Another user who read the pipe's name from the process list takes its folder's name before our next
// start, or something not a socket of ours lies at the socket's name: it is never connected to (it would
// learn every path, and could claim saves), and the run goes on with an engine under a fresh name.
TEST_P(ForeignPipeTest, IsNeverConnectedToAndTheRunConverts)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a socket to another user needs root";
    EngineSandbox sandbox;
    const QString pipe = sandbox.identity().pipeName();
    std::unique_ptr<ListeningSocket> stranger =
        GetParam().plant(PipeSocket::folder(pipe), PipeSocket::path(pipe));
    ASSERT_EQ(PipeSocket::check(pipe), PipeSocket::State::Foreign);
    UnoWordEngine engine(sandbox.identity());

    std::unique_ptr<WordApplication> app = engine.obtain();
    EXPECT_NE(engine.identity().pipeName(), sandbox.identity().pipeName());
    std::unique_ptr<WordDocument> document = app->addDocument();
    app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    document->saveAs(sandbox.outputPath(QStringLiteral("converted.doc")), DocumentFormat::Word97);
    EXPECT_TRUE(catdocText(sandbox.outputPath(QStringLiteral("converted.doc")))
                    .contains(QStringLiteral("Page body text.")));
    app->quit();
    if (stranger) {
        EXPECT_EQ(stranger->accepted(), 0);
    }
    stranger.reset();
    QDir(PipeSocket::folder(pipe)).removeRecursively();
    PipeSocket::removeFolder(engine.identity().pipeName());
}

INSTANTIATE_TEST_SUITE_P(
    Occupants, ForeignPipeTest,
    ::testing::Values(ForeignOccupant{"OtherUsersFolderAndSocket", true,
                                      [](const QString &folder, const QString &socket) {
                                          EXPECT_TRUE(QDir().mkpath(folder));
                                          auto listener = std::make_unique<ListeningSocket>(socket);
                                          for (const QString &path : {folder, socket}) {
                                              const QByteArray name = QFile::encodeName(path);
                                              EXPECT_EQ(::chown(name.constData(), 65534, 65534), 0);
                                              EXPECT_EQ(::chmod(name.constData(), 0777), 0);
                                          }
                                          return listener;
                                      }},
                      ForeignOccupant{"PlainFileAtTheSocketsName", false,
                                      [](const QString &folder, const QString &socket) {
                                          EXPECT_TRUE(QDir().mkpath(folder));
                                          EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
                                          QFile file(socket);
                                          EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                          return std::unique_ptr<ListeningSocket>();
                                      }}),
    CaseName());

TEST(UnoWordEngineLifeTest, ObtainReachesTheRunningEngineInsteadOfStartingAnother)
{
    EngineSandbox sandbox;
    UnoWordEngine engine(sandbox.identity());
    // The start-up probe of a run obtains the engine and drops it without quitting it.
    engine.obtain().reset();
    const QList<pid_t> started = EngineProcess::find(sandbox.identity());
    ASSERT_EQ(started.size(), 1);

    std::unique_ptr<WordApplication> app = engine.obtain();
    EXPECT_EQ(EngineProcess::find(sandbox.identity()), started);
    std::unique_ptr<WordDocument> document = app->addDocument();
    app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
    document->saveAs(sandbox.outputPath(QStringLiteral("running.doc")), DocumentFormat::Word97);
    EXPECT_TRUE(catdocText(sandbox.outputPath(QStringLiteral("running.doc")))
                    .contains(QStringLiteral("Page body text.")));
    app->quit();
}

TEST(UnoWordEngineLifeTest, ACallPendingWhenTheEngineIsKilledFails)
{
    EngineSandbox sandbox;
    UnoWordEngine engine(sandbox.identity());
    std::unique_ptr<WordApplication> app = engine.obtain();
    std::unique_ptr<WordDocument> document = app->addDocument();
    const QList<pid_t> pids = EngineProcess::find(sandbox.identity());
    ASSERT_EQ(pids.size(), 1);

    // A stopped engine cannot answer, so the call is certainly pending when the kill comes.
    ASSERT_EQ(::kill(pids.first(), SIGSTOP), 0);
    std::future<void> pending = std::async(
        std::launch::async, [&] { app->insertFile(htmlFixture(QStringLiteral("links-and-fields.html"))); });
    EXPECT_EQ(pending.wait_for(300ms), std::future_status::timeout);
    ASSERT_EQ(::kill(pids.first(), SIGKILL), 0);
    ASSERT_EQ(pending.wait_for(HangBound), std::future_status::ready);
    EXPECT_THROW(pending.get(), WordError);

    // Later calls fail as well, and quit, finding nothing left to end, succeeds.
    EXPECT_THROW(app->wholeStory(), WordError);
    EXPECT_THROW(document->saveAs(sandbox.outputPath(QStringLiteral("never.doc")), DocumentFormat::Word97),
                 WordError);
    EXPECT_NO_THROW(app->quit());
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty());
}

// Writes to the pipe of an engine that has just died must fail the call, not end this program with
// SIGPIPE: the watchdog kills the engine at any moment.
TEST(UnoWordEngineLifeTest, CallsRightAfterTheEngineIsKilledFailWithoutEndingTheProgram)
{
    EngineSandbox sandbox;
    UnoWordEngine engine(sandbox.identity());
    std::unique_ptr<WordApplication> app = engine.obtain();
    std::unique_ptr<WordDocument> document = app->addDocument();
    const QList<pid_t> pids = EngineProcess::find(sandbox.identity());
    ASSERT_EQ(pids.size(), 1);

    ASSERT_EQ(::kill(pids.first(), SIGKILL), 0);
    for (int call = 0; call < 20; ++call)
        EXPECT_THROW(app->typeParagraph(), WordError);
    document.reset();
    app.reset();
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty());
}

TEST(UnoWordEngineLifeTest, TwoEnginesWithTheirOwnIdentitiesRunSideBySide)
{
    EngineSandbox first;
    EngineSandbox second;
    UnoWordEngine firstEngine(first.identity());
    UnoWordEngine secondEngine(second.identity());

    // Each on a thread of its own, as conversion workers use them.
    auto convert = [](UnoWordEngine &engine, const EngineSandbox &sandbox) {
        std::unique_ptr<WordApplication> app = engine.obtain();
        std::unique_ptr<WordDocument> document = app->addDocument();
        app->insertFile(htmlFixture(QStringLiteral("page-body.html")));
        document->saveAs(sandbox.outputPath(QStringLiteral("side.doc")), DocumentFormat::Word97);
        return app;
    };
    auto firstRun = std::async(std::launch::async, convert, std::ref(firstEngine), std::cref(first));
    auto secondRun = std::async(std::launch::async, convert, std::ref(secondEngine), std::cref(second));
    std::unique_ptr<WordApplication> firstApp = firstRun.get();
    std::unique_ptr<WordApplication> secondApp = secondRun.get();

    const QList<pid_t> firstPids = EngineProcess::find(first.identity());
    const QList<pid_t> secondPids = EngineProcess::find(second.identity());
    ASSERT_EQ(firstPids.size(), 1);
    ASSERT_EQ(secondPids.size(), 1);
    EXPECT_NE(firstPids, secondPids);
    EXPECT_TRUE(
        catdocText(first.outputPath(QStringLiteral("side.doc"))).contains(QStringLiteral("Page body text.")));
    EXPECT_TRUE(catdocText(second.outputPath(QStringLiteral("side.doc")))
                    .contains(QStringLiteral("Page body text.")));

    firstApp->quit();
    EXPECT_TRUE(EngineProcess::find(first.identity()).isEmpty());
    EXPECT_EQ(EngineProcess::find(second.identity()), secondPids);
    secondApp->quit();
}

// A stand-in engine program that keeps the engine's arguments but never opens the pipe. It writes its own
// process id and that of a child it keeps in its group, so the test can look both up by id.
QString silentProgram(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("silent-engine"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nsleep 600 &\necho $$ $! > \"$(dirname \"$0\")/pids\"\n"
                 "while :; do sleep 0.1; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The process ids the stand-in wrote; empty for the programs that write none.
QList<pid_t> writtenPids(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("pids")));
    QList<pid_t> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &word : file.readAll().simplified().split(' '))
            pids.append(word.toInt());
    }
    return pids;
}

struct StartFailure
{
    const char *name;
    QString (*program)(const QTemporaryDir &dir);
    // Whether the program stays running (and writes its process ids) until it is ended.
    bool staysRunning;
};

void PrintTo(const StartFailure &row, std::ostream *os)
{
    *os << row.name;
}

class UnoWordEngineStartTest : public ::testing::TestWithParam<StartFailure>
{
};

// The program is ended by the id it was started under, and its group with it, whatever its name: the
// stand-in does not run under the engine's image name, so no name search could find it.
TEST_P(UnoWordEngineStartTest, ObtainThrowsWordErrorAndLeavesNoProcess)
{
    QTemporaryDir dir;
    EngineSandbox sandbox;
    UnoWordEngine::Settings settings;
    settings.program = GetParam().program(dir);
    settings.startBound = 1s;
    UnoWordEngine engine(sandbox.identity(), settings);
    EXPECT_THROW(engine.obtain(), WordError);
    EXPECT_TRUE(EngineProcess::find(sandbox.identity()).isEmpty());

    const QList<pid_t> pids = writtenPids(dir);
    EXPECT_EQ(pids.size(), GetParam().staysRunning ? 2 : 0);
    for (const pid_t pid : pids) {
        EXPECT_GT(pid, 0);
        const bool alive = pid > 0 && ProcessList().isAlive(pid);
        EXPECT_FALSE(alive) << "process " << pid << " of the stand-in is still running";
        if (alive)
            ::kill(pid, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UnoWordEngineStartTest,
    ::testing::Values(StartFailure{"MissingProgram",
                                   [](const QTemporaryDir &dir) {
                                       return dir.filePath(QStringLiteral("no-such-engine"));
                                   },
                                   false},
                      StartFailure{"ProgramThatEndsAtOnce",
                                   [](const QTemporaryDir &) { return QStringLiteral("/bin/false"); }, false},
                      StartFailure{"ProgramThatNeverAnswers", silentProgram, true}),
    CaseName());

} // namespace
