// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/FakeWordEngine.h"

#include "platform/word/WordError.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

using ::testing::ElementsAre;

namespace {

// Polls until the engine has recorded n calls of the operation.
void waitForCalls(const FakeWordEngine &engine, const QString &operation, int n)
{
    // Calls are recorded before a rule blocks them, so this returns once the blocked call is
    // inside enter(). There is no timeout.
    while (engine.count(operation) < n)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(FakeWordEngine, RecordsEveryCallInOrderAndSavesARealFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.doc"));
    FakeWordEngine engine;

    auto app = engine.obtain();
    app->setVisible(false);
    auto document = app->addDocument();
    app->insertFile(QStringLiteral("/in/a.html"));
    app->wholeStory();
    app->unlinkFields();
    document->saveAs(out, DocumentFormat::Word97);
    app->setRange(0, 0);
    app->endKey(WordApplication::StoryUnit);
    app->typeParagraph();
    engine.record(QStringLiteral("pause"), QStringLiteral("100"));
    app->quit();

    // endKey's argument is recorded as the unit's number, and pause(100) sits among the engine
    // calls in the order it was recorded.
    EXPECT_THAT(engine.callTexts(),
                ElementsAre("obtain()", "setVisible(false)", "addDocument()", "insertFile(/in/a.html)",
                            "wholeStory()", "unlinkFields()", "saveAs(" + out + ")", "setRange(0,0)",
                            "endKey(6)", "typeParagraph()", "pause(100)", "quit()"));
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The same bytes as the Word97 signature that saveAs writes ahead of the noted lines.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    EXPECT_TRUE(bytes.contains("insertFile /in/a.html"));
}

TEST(FakeWordEngine, EndKeyTakesOnlyTheStoryUnitLikeTheEngine)
{
    FakeWordEngine engine;
    auto app = engine.obtain();
    // Any unit other than StoryUnit throws; the one just below it serves as the example.
    EXPECT_THROW(app->endKey(WordApplication::StoryUnit - 1), WordError);
    EXPECT_NO_THROW(app->endKey(WordApplication::StoryUnit));
}

TEST(FakeWordEngine, FailObtainThrowsAndIsRecorded)
{
    FakeWordEngine engine;
    engine.failObtain();
    EXPECT_THROW(engine.obtain(), WordError);
    EXPECT_EQ(engine.count(QStringLiteral("obtain")), 1);
}

TEST(FakeWordEngine, FailAtEveryCallOrOnlyTheNthCall)
{
    FakeWordEngine engine;
    engine.failAt(QStringLiteral("typeParagraph"), 2);
    engine.failAt(QStringLiteral("quit"));
    auto app = engine.obtain();

    // With the nth=2 rule, the first and third typeParagraph calls pass and only the second
    // throws. The quit rule has nthCall 0, so quit throws on every call.
    EXPECT_NO_THROW(app->typeParagraph());
    EXPECT_THROW(app->typeParagraph(), WordError);
    EXPECT_NO_THROW(app->typeParagraph());
    EXPECT_THROW(app->quit(), WordError);
    EXPECT_THROW(app->quit(), WordError);

    // reset clears the rules and the record, but the application shares the engine's state, so it
    // stays usable and its next quit passes.
    engine.reset();
    EXPECT_NO_THROW(app->quit());
    EXPECT_THAT(engine.callTexts(), ElementsAre("quit()"));
}

TEST(FakeWordEngine, SaveAsIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeWordEngine engine;
    auto app = engine.obtain();
    auto document = app->addDocument();
    // The missing folder makes QFile::open fail, which saveAs turns into WordError.
    EXPECT_THROW(document->saveAs(dir.filePath(QStringLiteral("missing/out.doc")), DocumentFormat::Word97),
                 WordError);
}

TEST(FakeWordEngine, BlockedCallFailsOnceTheProcessIsKilled)
{
    QProcess victim;
    victim.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(victim.waitForStarted());
    FakeWordEngine engine;
    engine.blockUntilProcessEnds(QStringLiteral("insertFile"), static_cast<pid_t>(victim.processId()));
    auto app = engine.obtain();

    // The call runs on another thread because it blocks until the sleep process is killed.
    auto call = std::async(std::launch::async, [&app] { app->insertFile(QStringLiteral("/in/a.html")); });
    waitForCalls(engine, QStringLiteral("insertFile"), 1);
    // Once recorded, the call is either waiting on the pidfd or about to open it. A killed process
    // and one already gone both lead to the throw.
    ASSERT_EQ(::kill(static_cast<pid_t>(victim.processId()), SIGKILL), 0);

    EXPECT_THROW(call.get(), WordError);
    // Reaps the killed child.
    victim.waitForFinished();
}

TEST(FakeWordEngine, BlockOnAProcessThatIsGoneFailsAtOnce)
{
    // Above the kernel's largest pid (2^22), so no such process can exist.
    constexpr pid_t gone = 99999999;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.doc"));
    FakeWordEngine engine;
    // pidfd_open fails with ESRCH for this pid, so the rule throws without waiting.
    engine.blockUntilProcessEnds(QStringLiteral("saveAs"), gone);
    auto app = engine.obtain();
    auto document = app->addDocument();
    // The folder exists, so only the ended engine can make the save fail, and before it writes.
    EXPECT_THROW(document->saveAs(out, DocumentFormat::Word97), WordError);
    EXPECT_FALSE(QFile::exists(out));
}

TEST(FakeWordEngine, BlockedCallReturnsWhenTheProcessOutlivesTheSafetyBound)
{
    QProcess victim;
    victim.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(victim.waitForStarted());
    FakeWordEngine engine;
    // A 1 ms bound against a 600 s sleep makes the poll time out, so the call returns normally.
    engine.blockUntilProcessEnds(QStringLiteral("wholeStory"), static_cast<pid_t>(victim.processId()), 1,
                                 std::chrono::milliseconds(1));
    auto app = engine.obtain();
    EXPECT_NO_THROW(app->wholeStory());
    // Otherwise the sleep process would outlive the test.
    victim.kill();
    victim.waitForFinished();
}

} // namespace
