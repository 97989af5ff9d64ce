// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/ProcessList.h"

#include "tests/support/CaseName.h"
#include "tests/support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// ---- A /proc tree of our own: the walk's rules without touching real processes ----

struct FakeProcess
{
    // pid names the process folder; comm fills both the comm file and the part in brackets of
    // stat; state is the field after it.
    pid_t pid;
    QByteArray comm;
    char state;
    QByteArray exe; // empty: the link cannot be read
    QByteArrayList args;
};

// The entries test one rule each. 99 has no exe link and a bare argv0. 101 and 106 are zombies.
// 102 differs only in letter case. 103's comm is cut to 15 characters, so it is found through exe.
// 104 is found through argv0 because it has no exe link. 105's link ends in " (deleted)". 109's
// comm holds a "/".
const FakeProcess FakeProcesses[] = {
    {1000,
     "soffice.bin",
     'S',
     "/usr/lib/libreoffice/program/soffice.bin",
     {"/usr/lib/libreoffice/program/soffice.bin", "--headless",
      "-env:UserInstallation=file:///tmp/qm-engine-a"}},
    {99,
     "soffice.bin",
     'S',
     "",
     {"soffice.bin", "-env:UserInstallation=file:///home/user/.config/libreoffice"}},
    {101, "soffice.bin", 'Z', "", {}},
    {102, "Soffice.BIN", 'R', "/opt/office/Soffice.BIN", {"Soffice.BIN"}},
    {103, "averyveryverylo", 'S', "/opt/app/averyveryverylongname.bin", {"averyveryverylongname.bin"}},
    {104, "anotherverylong", 'S', "", {"/opt/app/anotherverylongname.bin", "--flag"}},
    {105, "bash", 'S', "/usr/bin/bash (deleted)", {"bash", "qm-engine-a"}},
    {106, "zombie-only", 'Z', "", {}},
    {107, "äpfel", 'S', "", {"äpfel"}},
    {109, "kworker/0:1", 'I', "", {}},
};

class FakeProcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir root(m_root.path());
        for (const FakeProcess &process : FakeProcesses) {
            const QString dir = QString::number(process.pid);
            ASSERT_TRUE(root.mkdir(dir));
            write(dir + QStringLiteral("/comm"), process.comm + '\n');
            // The stat line follows the "pid (comm) state ..." form, with the rest of its fields
            // as filler.
            write(dir + QStringLiteral("/stat"), QByteArray::number(process.pid) + " (" + process.comm +
                                                     ") " + process.state + " 1 1 1 0 -1");
            // cmdline holds the arguments, each ended by a NUL byte, and is empty when a process
            // has none.
            write(dir + QStringLiteral("/cmdline"),
                  process.args.isEmpty() ? QByteArray() : process.args.join('\0') + '\0');
            if (!process.exe.isEmpty()) {
                const QByteArray link = QFile::encodeName(root.filePath(dir + QStringLiteral("/exe")));
                // The link target need not exist, since only the path it stores is read back.
                ASSERT_EQ(::symlink(process.exe.constData(), link.constData()), 0);
            }
        }
        // Entries that are no process, and one that vanished before its files could be read.
        ASSERT_TRUE(root.mkdir(QStringLiteral("self")));
        ASSERT_TRUE(root.mkdir(QStringLiteral("acpi")));
        // "108" gets a folder but none of its files.
        ASSERT_TRUE(root.mkdir(QStringLiteral("108")));
    }

    void write(const QString &relativePath, const QByteArray &bytes)
    {
        QFile file(QDir(m_root.path()).filePath(relativePath));
        // ASSERT inside this void helper ends only the helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // By default the killer sends no signal and reports success, so fake pids are never signalled
    // for real.
    ProcessList list(ProcessList::Killer killer = [](pid_t) { return true; }) const
    {
        return ProcessList(m_root.path(), std::move(killer));
    }

    QTemporaryDir m_root;
};

struct FindCase
{
    const char *name;
    const char *imageName;
    // nullopt means no marker filter, while an empty QString is a marker that matches nothing.
    std::optional<QString> marker;
    QList<pid_t> expected;
};

void PrintTo(const FindCase &row, std::ostream *out)
{
    *out << row.name;
}

class FindTest : public FakeProcTest, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(FindTest, FindsMatchingProcesses)
{
    const FindCase &row = GetParam();
    EXPECT_EQ(list().find(QString::fromUtf8(row.imageName), row.marker), row.expected);
    // isRunning must agree with find: true exactly when find returns some pid.
    EXPECT_EQ(list().isRunning(QString::fromUtf8(row.imageName), row.marker), !row.expected.isEmpty());
}

// Matching ignores ASCII letter case but compares other letters exactly. It matches the comm, the
// exe path or its last part, or argv0. A marker must equal one whole argument of a process whose
// name also matches. Results come in ascending pid order.
const FindCase FindCases[] = {
    {"CommInAscendingIdOrder", "soffice.bin", std::nullopt, {99, 102, 1000}},
    {"LetterCaseIgnored", "SOFFICE.Bin", std::nullopt, {99, 102, 1000}},
    {"WholeExecutablePath", "/usr/lib/libreoffice/program/soffice.bin", std::nullopt, {1000}},
    {"LongNameThroughExecutable", "averyveryverylongname.bin", std::nullopt, {103}},
    {"LongNameThroughArgv0WhenExecutableHidden", "AnotherVeryLongName.bin", std::nullopt, {104}},
    {"DeletedExecutableKeepsItsName", "bash", std::nullopt, {105}},
    {"ZombieSkipped", "zombie-only", std::nullopt, {}},
    {"NonAsciiLettersCompareExactly", "Äpfel", std::nullopt, {}},
    {"CommIsNotSplitIntoPathParts", "0:1", std::nullopt, {}},
    {"NothingMatched", "WINWORD.EXE", std::nullopt, {}},
    {"EmptyNameMatchesNothing", "", std::nullopt, {}},
    {"MarkerSelectsOwnEngine",
     "soffice.bin",
     QStringLiteral("-env:UserInstallation=file:///tmp/qm-engine-a"),
     {1000}},
    {"MarkerIsAWholeArgumentNotAPart",
     "soffice.bin",
     QStringLiteral("-env:UserInstallation=file:///tmp/qm-engine"),
     {}},
    {"MarkerInsideAnArgumentIsNoMatch", "soffice.bin", QStringLiteral("/tmp/qm-engine-a"), {}},
    {"MarkerNeedsTheImageNameToo", "soffice.bin", QStringLiteral("qm-engine-b"), {}},
    {"MarkerOfOtherImageIgnored", "bash", QStringLiteral("qm-engine-a"), {105}},
    {"EmptyMarkerMatchesNothing", "soffice.bin", QString(), {}},
};

INSTANTIATE_TEST_SUITE_P(FakeProc, FindTest, ::testing::ValuesIn(FindCases), CaseName());

// kill tries every match in ascending pid order and returns the result of the last try. Failing on
// 1000, the last, gives false; failing on 99, the first, still gives true.
TEST_F(FakeProcTest, KillTriesEveryMatchAndReportsTheLastAttempt)
{
    QList<pid_t> attempted;
    const ProcessList failingLast = list([&](pid_t pid) {
        attempted.append(pid);
        return pid != 1000;
    });
    EXPECT_FALSE(failingLast.kill(QStringLiteral("soffice.bin")));
    EXPECT_EQ(attempted, (QList<pid_t>{99, 102, 1000}));

    attempted.clear();
    const ProcessList failingFirst = list([&](pid_t pid) {
        attempted.append(pid);
        return pid != 99;
    });
    EXPECT_TRUE(failingFirst.kill(QStringLiteral("SOFFICE.BIN")));
    EXPECT_EQ(attempted, (QList<pid_t>{99, 102, 1000}));
}

TEST_F(FakeProcTest, KillWithoutMatchIsFalseAndEndsNothing)
{
    // Neither a name without matches nor an empty marker reaches the killer.
    int attempts = 0;
    const ProcessList counting = list([&](pid_t) {
        ++attempts;
        return true;
    });
    EXPECT_FALSE(counting.kill(QStringLiteral("WINWORD.EXE")));
    EXPECT_FALSE(counting.kill(QStringLiteral("soffice.bin"), QString()));
    EXPECT_EQ(attempts, 0);
}

TEST(ProcessListTest, MissingProcRootVisitsNothing)
{
    // A root that cannot be read yields no entries, so nothing is running.
    EXPECT_FALSE(ProcessList(QStringLiteral("/nonexistent/proc")).isRunning(QStringLiteral("init")));
}

// ---- Real processes: copies of an idle helper under chosen names, all children of this test ----

using Child = ChildProcess;

class RealProcessTest : public ::testing::Test
{
protected:
    // The helper copied into our temporary folder under the image name given.
    QString image(const QString &name)
    {
        // The sleeper is copied under the chosen name, so the process's comm and exe carry that
        // name.
        const QString path = QDir(m_dir.path()).filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QM_TEST_SLEEPER), path));
        // The owner needs execute permission to start the copy, which QFile::copy alone does not
        // set.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // A name no other process on this machine has.
    QString uniqueName(const QString &stem) const
    {
        // Including the test's own pid keeps the name apart from other runs of this test.
        return stem + QString::number(::getpid()) + QStringLiteral(".bin");
    }

    // Command-line markers like the engine's private profile, unique to this test run.
    QString profileMarker(const QString &which) const
    {
        return QStringLiteral("-env:UserInstallation=file://%1/profile-%2").arg(m_dir.path(), which);
    }

    QTemporaryDir m_dir;
};

TEST_F(RealProcessTest, MarkerEndsOnlyOurEngine)
{
    const QString engine = image(QStringLiteral("soffice.bin"));
    const QString markerA = profileMarker(QStringLiteral("a"));
    const QString markerB = profileMarker(QStringLiteral("b"));
    // The two children share one image and differ only in their marker.
    const Child ours(engine, {QStringLiteral("--headless"), markerA});
    const Child other(engine, {QStringLiteral("--headless"), markerB});
    ASSERT_TRUE(ours.started() && other.started());
    ASSERT_TRUE(ProcessList().isRunning(QStringLiteral("soffice.bin"), markerA));

    EXPECT_TRUE(ProcessList().kill(QStringLiteral("soffice.bin"), markerA));

    // waitForEnd gives the signal that ended the child, and SIGKILL shows kill used it.
    EXPECT_EQ(ours.waitForEnd(), SIGKILL);
    EXPECT_FALSE(ProcessList().isRunning(QStringLiteral("soffice.bin"), markerA))
        << "a zombie is not running";
    // Signal 0 means the other engine has not ended.
    EXPECT_EQ(other.endingSignal(), 0);
    EXPECT_TRUE(ProcessList().isRunning(QStringLiteral("soffice.bin"), markerB));
}

TEST_F(RealProcessTest, EmptyMarkerEndsNothing)
{
    const Child engine(image(QStringLiteral("soffice.bin")), {profileMarker(QStringLiteral("a"))});
    ASSERT_TRUE(engine.started());
    EXPECT_FALSE(ProcessList().isRunning(QStringLiteral("soffice.bin"), QString()));
    EXPECT_FALSE(ProcessList().kill(QStringLiteral("soffice.bin"), QString()));
    EXPECT_EQ(engine.endingSignal(), 0);
}

TEST_F(RealProcessTest, NameEndsEveryMatchAndZombiesDoNotCount)
{
    const QString name = uniqueName(QStringLiteral("qm"));
    const QString program = image(name);
    // Both children run the same image under the unique name.
    const Child first(program, {});
    const Child second(program, {});
    ASSERT_TRUE(first.started() && second.started());
    ASSERT_TRUE(IsProcessRunning(name));

    EXPECT_TRUE(KillProcessByName(name));

    EXPECT_EQ(first.waitForEnd(), SIGKILL);
    EXPECT_EQ(second.waitForEnd(), SIGKILL);
    // The ended children stay unreaped, and zombies neither count as running nor get a second
    // kill.
    EXPECT_FALSE(IsProcessRunning(name)) << "both are zombies until reaped";
    EXPECT_FALSE(KillProcessByName(name));
}

TEST_F(RealProcessTest, LetterCaseIgnored)
{
    const QString name = uniqueName(QStringLiteral("QmCase"));
    const Child child(image(name), {});
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(IsProcessRunning(name.toLower()));
    EXPECT_TRUE(KillProcessByName(name.toUpper()));
    EXPECT_EQ(child.waitForEnd(), SIGKILL);
}

TEST_F(RealProcessTest, NameLongerThanCommMatchesWholeAndByPath)
{
    const QString name = uniqueName(QStringLiteral("quillmaker-long-image-name-"));
    const QString program = image(name);
    const Child child(program, {});
    ASSERT_TRUE(child.started());
    // More than 15 characters makes sure the comm is cut, so the whole name must be found through
    // the exe path.
    ASSERT_GT(name.size(), 15);
    EXPECT_TRUE(IsProcessRunning(name));
    EXPECT_TRUE(IsProcessRunning(program));
    // A name one character shorter finds nothing, so matching is never by prefix.
    EXPECT_FALSE(IsProcessRunning(name.chopped(1)));
    EXPECT_TRUE(KillProcessByName(name));
    EXPECT_EQ(child.waitForEnd(), SIGKILL);
}

TEST_F(RealProcessTest, NothingMatchedIsFalse)
{
    const QString name = uniqueName(QStringLiteral("qm-absent-"));
    // The unique name cannot belong to any running process, so both calls must report false.
    EXPECT_FALSE(IsProcessRunning(name));
    EXPECT_FALSE(KillProcessByName(name));
}

} // namespace
