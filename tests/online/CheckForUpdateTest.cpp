// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/CheckForUpdate.h"

#include "online/UpdateServer.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using ::testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

// Returns the permission bits including setuid, setgid and sticky (07777), or -1 when stat fails.
// stat follows a link, so it reports on the link's target.
int unixMode(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Path of the version file that the check requests from the server.
constexpr char VersionPath[] = "/quillmaker/LastVer.ini";
// Equals context.appVersion; a version file whose trimmed text equals this asks nothing.
constexpr char RunningVersion[] = "1.1.0.0";
// The bytes handed out by context.updaterBytes; a written updater must match them exactly.
const QByteArray UpdaterBytes = "#!/bin/sh\n# the updater\n";

// Runs the check with every outside effect recorded instead of done.
class CheckForUpdateTest : public ::testing::Test
{
protected:
    // Points every outside effect at a recording lambda: questions collect "title|text", and
    // events collect start, before exit and exit in call order. answerYes decides the answer, and
    // the 300 ms read timeout keeps stalled replies short.
    CheckForUpdateTest()
    {
        context.server = server.baseUrl();
        context.appVersion = QString::fromLatin1(RunningVersion);
        context.programDir = programDir.path();
        context.codeSet = "UTF-8";
        context.readTimeout = 300ms;
        context.askYesNo = [this](const QString &title, const QString &text) {
            questions.append(title + QLatin1Char('|') + text);
            return answerYes;
        };
        context.updaterBytes = [] { return std::optional<QByteArray>(UpdaterBytes); };
        context.startDetached = [this](const QString &program) {
            events.append(QStringLiteral("start ") + program);
        };
        context.beforeExit = [this] { events.append(QStringLiteral("before exit")); };
        context.exitProcess = [this](int code) { events.append(QStringLiteral("exit %1").arg(code)); };
    }

    // The updater is written as "Update" directly in the program folder.
    QString updaterPath() const { return QDir(programDir.path()).filePath(QStringLiteral("Update")); }

    LoopbackHttpServer server;
    QTemporaryDir programDir;
    UpdateCheckContext context;
    bool answerYes = true;
    QStringList questions;
    QStringList events;
};

// Parameter name, the text served as the version file, and whether a question is expected.
struct VersionCase
{
    const char *name;
    std::string fileText;
    bool asks;
};

class VersionComparisonTest : public CheckForUpdateTest, public ::testing::WithParamInterface<VersionCase>
{
};

// The trimmed text is compared as a whole with the running version; any difference asks.
TEST_P(VersionComparisonTest, AsksExactlyWhenTheTextsDiffer)
{
    server.setReply(VersionPath, ScriptedReply::ok(GetParam().fileText));
    // A "no" answer makes an asked case end as Declined without writing anything.
    answerYes = false;
    const UpdateCheckOutcome outcome = CheckForUpdate(context);
    if (GetParam().asks) {
        EXPECT_EQ(questions, QStringList{QStringLiteral("提示|软件已更新，请下载最新版本！")});
        EXPECT_EQ(outcome, UpdateCheckOutcome::Declined);
    } else {
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(outcome, UpdateCheckOutcome::NoUpdate);
        EXPECT_TRUE(events.isEmpty());
    }
    // A readable first reply needs exactly one request.
    EXPECT_EQ(server.requestCount(VersionPath), 1);
}

INSTANTIATE_TEST_SUITE_P(CheckForUpdate, VersionComparisonTest,
                         ::testing::Values(VersionCase{"Equal", "1.1.0.0", false},
                                           VersionCase{"EqualWithLineBreak", "1.1.0.0\r\n", false},
                                           VersionCase{"EqualSurroundedByBlanks", " \t1.1.0.0  \n", false},
                                           VersionCase{"EqualAmidControlCharacters",
                                                       "\x01\x1f"
                                                       "1.1.0.0\x02",
                                                       false},
                                           VersionCase{"DeleteCharacterIsNoBlank", "1.1.0.0\x7f", true},
                                           VersionCase{"EmptyFile", "", false},
                                           VersionCase{"Newer", "1.2.0.0", true},
                                           VersionCase{"Older", "1.0.0.0", true},
                                           VersionCase{"LeadingZero", "1.01.0.0", true},
                                           VersionCase{"SecondLine", "1.1.0.0\n1.1.0.0", true},
                                           VersionCase{"OnlyBlanks", " \r\n", true}),
                         CaseName());

TEST_F(CheckForUpdateTest, NoEndsTheProgramWithoutWritingAnything)
{
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));
    answerYes = false;
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::Declined);
    // Declining still ends the program with code 0, but nothing is started and beforeExit is not
    // called.
    EXPECT_EQ(events, QStringList{QStringLiteral("exit 0")});
    EXPECT_FALSE(QFileInfo::exists(updaterPath()));
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{});
}

TEST_F(CheckForUpdateTest, YesWritesStartsAndEndsTheProgram)
{
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0\r\n"));
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::HandedOver);
    // Order matters: the updater starts before beforeExit runs, and exit(0) comes last. The
    // trailing "\r\n" of the reply is trimmed away.
    EXPECT_EQ(events, (QStringList{QStringLiteral("start ") + updaterPath(), QStringLiteral("before exit"),
                                   QStringLiteral("exit 0")}));
    QFile written(updaterPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), UpdaterBytes);
    EXPECT_EQ(unixMode(updaterPath()), 0755);
    // Only the updater itself: no temporary file stays behind.
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("Update")});
}

TEST_F(CheckForUpdateTest, YesReplacesAnOlderUpdater)
{
    QFile old(updaterPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is longer than UpdaterBytes and the mode is 0600, so a leftover tail or the
    // old mode would show up.
    old.write("an older updater that was longer than the new one");
    old.close();
    QFile::setPermissions(updaterPath(), QFile::ReadOwner | QFile::WriteOwner);
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));

    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::HandedOver);
    QFile written(updaterPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), UpdaterBytes);
    EXPECT_EQ(unixMode(updaterPath()), 0755);
}

TEST_F(CheckForUpdateTest, AFailingWriteAfterYesKeepsTheProgramRunning)
{
    // The folder passed the check but the write fails: as root, permission bits stop nothing, but a
    // folder below a regular file cannot exist.
    const QString regularFile = QDir(programDir.path()).filePath(QStringLiteral("plain-file"));
    QFile file(regularFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder below a regular file cannot be created, and mayWriteProgramFolder is forced true so
    // the check passes.
    context.programDir = regularFile + QStringLiteral("/program");
    context.mayWriteProgramFolder = [](const QString &) { return true; };
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));

    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::HandOffFailed);
    // The question is asked and answered yes, yet nothing is started and the program does not end.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CheckForUpdateTest, AProgramFolderItMayNotWriteIsNeverAsked)
{
    QStringList asked;
    context.mayWriteProgramFolder = [&asked](const QString &folder) {
        asked.append(folder);
        return false;
    };
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));

    // The folder check comes before any request: it is asked once with the program folder, and the
    // server sees nothing.
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_THAT(asked, ElementsAre(programDir.path()));
    EXPECT_EQ(server.requestCount(VersionPath), 0);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// A link planted at the updater's name would have the updater's bytes (mode 0755) written wherever it
// points.
TEST_F(CheckForUpdateTest, YesWithALinkAtTheUpdatersNameLeavesItsTargetUntouched)
{
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    // Creates a symbolic link at the updater's name pointing at a file outside the program folder.
    ASSERT_TRUE(QFile::link(victim, updaterPath()));
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));

    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::HandOffFailed);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
    // The target keeps its content and gains no execute bits.
    EXPECT_EQ(unixMode(victim) & 0111, 0);
}

TEST_F(CheckForUpdateTest, EndlessVersionFileStopsAtItsBoundAndShowsNothing)
{
    server.setReply(VersionPath, ScriptedReply::endless("2.0.0.0 "));
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_TRUE(questions.isEmpty());
    // A reply that never ends is cut off at its bound and counts as a failed attempt; three
    // attempts are made and the check ends with NoUpdate.
    EXPECT_EQ(server.requestCount(VersionPath), 3);
}

TEST_F(CheckForUpdateTest, YesWithoutTheEmbeddedUpdaterKeepsTheProgramRunning)
{
    // With no embedded updater, the yes answer writes no file and starts nothing.
    context.updaterBytes = [] { return std::optional<QByteArray>(); };
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::HandOffFailed);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(updaterPath()));
}

// Replies served in order to successive requests, the expected number of requests, and whether a
// question follows.
struct FetchCase
{
    const char *name;
    std::vector<ScriptedReply> replies;
    int requests;
    bool asks;
};

class VersionFetchTest : public CheckForUpdateTest, public ::testing::WithParamInterface<FetchCase>
{
};

// With answerYes false, a case that asks ends without writing anything.
TEST_P(VersionFetchTest, MakesUpToThreeAttempts)
{
    server.setReplies(VersionPath, GetParam().replies);
    answerYes = false;
    CheckForUpdate(context);
    EXPECT_EQ(server.requestCount(VersionPath), GetParam().requests);
    EXPECT_EQ(questions.size(), GetParam().asks ? 1 : 0);
}

// Errors and broken transfers are retried until the third attempt; in the single-reply cases every
// attempt fails, so three requests are made. An empty file ends the check after one request with
// no retry.
INSTANTIATE_TEST_SUITE_P(
    CheckForUpdate, VersionFetchTest,
    ::testing::Values(FetchCase{"ThirdAttemptAnswers",
                                {ScriptedReply::error(500), ScriptedReply::error(404),
                                 ScriptedReply::ok("2.0.0.0")},
                                3,
                                true},
                      FetchCase{"BrokenTransferThenAnswer",
                                {ScriptedReply::breakOff("2.0", 7), ScriptedReply::ok("2.0.0.0")},
                                2,
                                true},
                      FetchCase{"BrokenTransferEveryTime", {ScriptedReply::breakOff("2.0", 7)}, 3, false},
                      FetchCase{"StalledEveryTime", {ScriptedReply::stall("2.0", 7)}, 3, false},
                      FetchCase{"EmptyFileAtFirst", {ScriptedReply::ok("")}, 1, false}),
    CaseName());

TEST_F(CheckForUpdateTest, WithoutAWayToAskTheProgramGoesOn)
{
    server.setReply(VersionPath, ScriptedReply::ok("2.0.0.0"));
    // Without a way to ask, a newer version is treated as no update.
    context.askYesNo = nullptr;
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CheckForUpdateTest, UnreachableServerShowsNothing)
{
    // A refused connection ends the check quietly with NoUpdate.
    context.server = LoopbackHttpServer::refusingUrl("");
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CheckForUpdateTest, NoServerAddressSendsNothing)
{
    // An empty server address means no request is sent at all.
    context.server.clear();
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CheckForUpdateTest, RedirectIsFollowed)
{
    server.setReply(VersionPath, ScriptedReply::redirect("/elsewhere/LastVer.ini"));
    // The redirect target holds the running version, so following it gives NoUpdate.
    server.setReply("/elsewhere/LastVer.ini", ScriptedReply::ok("1.1.0.0"));
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_EQ(server.requestCount("/elsewhere/LastVer.ini"), 1);
}

TEST_F(CheckForUpdateTest, UserAgentIsSentOnlyWhenKnown)
{
    server.setReply(VersionPath, ScriptedReply::ok("1.1.0.0"));
    // The first call goes out with context.userAgent unset, so no User-Agent header is sent.
    CheckForUpdate(context);
    context.userAgent = QStringLiteral("Browser/5.0");
    CheckForUpdate(context);
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("User-Agent"));
    EXPECT_EQ(requests[1].header("User-Agent"), "Browser/5.0");
}

TEST_F(CheckForUpdateTest, VersionFileIsReadInTheGivenCodeSet)
{
    // "版本" in GBK: the same bytes read as UTF-8 would not give these characters.
    server.setReply(VersionPath, ScriptedReply::ok("\xB0\xE6\xB1\xBE"));
    // The bytes are decoded as GBK and equal appVersion, so no question is asked.
    context.codeSet = "GBK";
    context.appVersion = QStringLiteral("版本");
    EXPECT_EQ(CheckForUpdate(context), UpdateCheckOutcome::NoUpdate);
    EXPECT_TRUE(questions.isEmpty());
}

} // namespace
