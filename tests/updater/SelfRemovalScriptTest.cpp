// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/SelfRemovalScript.h"

#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"
#include "updater/UpdateRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The folder holds a blank, so every path the expected script names has to appear inside single
// quotes.
const QString Updater = QStringLiteral("/opt/quill maker/Update");
// Ends with a slash because the generator puts the program name straight after it: "/opt/quill
// maker/" and "Quillmaker" give '/opt/quill maker/Quillmaker'.
const QString UpdaterDir = QStringLiteral("/opt/quill maker/");
// The script's own path. The last two lines of the expected text remove this file and then its
// parent folder, in that order, because rmdir only succeeds on an empty folder.
const QString ScriptPath = QStringLiteral("/tmp/quillmaker-update-Ab12Cd/.delme.sh");

// Builds the exact text SelfRemovalScript::text must give for the three paths above, with
// startLine placed between the removal loop and the self-removal. An empty startLine yields a
// script that still removes the updater and itself.
QString scriptWithStart(const QString &startLine)
{
    // The loop removes the updater again every 0.1 s until it is gone or n reaches 600, so it
    // waits about 60 s at most. After that the start line runs in either case.
    return QStringLiteral("n=0\n"
                          "rm -f -- '/opt/quill maker/Update'\n"
                          "while [ -e '/opt/quill maker/Update' ] && [ \"$n\" -lt 600 ]; do\n"
                          "  sleep 0.1\n"
                          "  n=$((n + 1))\n"
                          "  rm -f -- '/opt/quill maker/Update'\n"
                          "done\n") +
           startLine +
           QStringLiteral("rm -f -- '/tmp/quillmaker-update-Ab12Cd/.delme.sh'\n"
                          "rmdir -- '/tmp/quillmaker-update-Ab12Cd'\n");
}

// One program name as the update list hands it over, with the start line the script is expected to
// hold for it.
struct ScriptCase
{
    // Test name suffix, turned into the case name by CaseName().
    const char *name;
    // Passed to text() unchanged. The cases expect surrounding blanks, tabs and CR/LF to be
    // trimmed. A name with shell characters, quotes, a line break, a parent folder or an absolute
    // path drops the start line completely instead of being escaped.
    QString programName;
    // The line that starts the program; empty when it is left out.
    QString startLine;
};

// Parameterized fixture without state of its own.
class SelfRemovalScriptTextTest : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(SelfRemovalScriptTextTest, IsExactly)
{
    // Compares the whole script, so any change in quoting, step order or the loop bound of the
    // generator fails here.
    EXPECT_EQ(SelfRemovalScript::text(Updater, UpdaterDir, GetParam().programName, ScriptPath),
              scriptWithStart(GetParam().startLine));
}

// The first four names are accepted and the other nine are refused. A refused name gives an empty
// startLine, so only the start line vanishes and both removals stay.
INSTANTIATE_TEST_SUITE_P(
    SelfRemovalScript, SelfRemovalScriptTextTest,
    ::testing::Values(ScriptCase{"PlainName", QStringLiteral("Quillmaker"),
                                 QStringLiteral("'/opt/quill maker/Quillmaker' &\n")},
                      ScriptCase{"BlanksAroundAreTrimmed", QStringLiteral(" \tQuillmaker \r\n"),
                                 QStringLiteral("'/opt/quill maker/Quillmaker' &\n")},
                      ScriptCase{"BlanksInsideStayQuoted", QStringLiteral("My Program"),
                                 QStringLiteral("'/opt/quill maker/My Program' &\n")},
                      ScriptCase{"InSubfolder", QStringLiteral("bin/app"),
                                 QStringLiteral("'/opt/quill maker/bin/app' &\n")},
                      ScriptCase{"Empty", QString(), QString()},
                      ScriptCase{"OnlyBlanks", QStringLiteral("   "), QString()},
                      ScriptCase{"Ampersand", QStringLiteral("a & b"), QString()},
                      ScriptCase{"DoubleQuotes", QStringLiteral("\"App\""), QString()},
                      ScriptCase{"SingleQuote", QStringLiteral("App'; rm -rf ~; '"), QString()},
                      ScriptCase{"CommandSubstitution", QStringLiteral("$(reboot)"), QString()},
                      ScriptCase{"LineBreakInside", QStringLiteral("App\nreboot"), QString()},
                      ScriptCase{"ParentFolder", QStringLiteral("../App"), QString()},
                      ScriptCase{"Absolute", QStringLiteral("/usr/bin/App"), QString()}),
    CaseName());

// A single quote inside a path is written as '\'': close the quote, an escaped quote, then reopen.
// For example, /tmp/it's/Update becomes '/tmp/it'\''s/Update'.
TEST(SelfRemovalScriptTest, QuotesAFolderThatHoldsQuotes)
{
    const QString text =
        SelfRemovalScript::text(QStringLiteral("/tmp/it's/Update"), QStringLiteral("/tmp/it's/"),
                                QStringLiteral("App"), QStringLiteral("/tmp/it's/.delme.sh"));
    // The updater's removal, the first of its two places in the loop text.
    EXPECT_TRUE(text.contains(QStringLiteral("rm -f -- '/tmp/it'\\''s/Update'\n"))) << text.toStdString();
    // The start line comes straight after the loop's "done" line, hence the leading newline.
    EXPECT_TRUE(text.contains(QStringLiteral("\n'/tmp/it'\\''s/App' &\n"))) << text.toStdString();
    // The script's removal of itself.
    EXPECT_TRUE(text.contains(QStringLiteral("rm -f -- '/tmp/it'\\''s/.delme.sh'\n"))) << text.toStdString();
}

// The script in a temporary folder: the updater, the program it starts and the folder it runs in.
class SelfRemovalScriptRunTest : public ::testing::Test
{
protected:
    // The updater's folder name holds a blank and single quotes, so a real shell has to parse the
    // quoting. scriptDir is the working directory the script runs in, and tempDir is where its
    // private folder is made.
    SelfRemovalScriptRunTest()
    {
        // Trailing slash, because SelfRemovalScript appends names directly to the folder.
        updaterDir = QDir(folder.path()).filePath(QStringLiteral("program 'one'")) + QLatin1Char('/');
        scriptDir = QDir(folder.path()).filePath(QStringLiteral("work"));
        tempDir = QDir(folder.path()).filePath(QStringLiteral("temp"));
        QDir().mkpath(updaterDir);
        QDir().mkpath(scriptDir);
        QDir().mkpath(tempDir);
        updater = updaterDir + QStringLiteral("Update");
        // The program the script starts should find its files here. The first run test checks this
        // through the marker file.
        environment.workingDir = scriptDir;
        // The script's private folder is created under this parent instead of the shared temporary
        // folder.
        environment.scriptParentDir = tempDir;
    }

    // Hidden entries are included, so a leftover .delme.sh or an unremoved private folder shows
    // up.
    QStringList tempEntries() const
    {
        return QDir(tempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

    // Permissions are owner read, write and execute only. Texts begin with a #! line, so the file
    // can be started directly as a program.
    static void writeExecutable(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The detached script works on its own schedule, so this polls every 20 ms for up to 20 s. The
    // final check decides the result, including a file that appears just as the deadline runs out.
    static bool appears(const QString &path)
    {
        QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        return QFileInfo::exists(path);
    }

    // Same polling as appears(), waiting for the path to go away.
    static bool disappears(const QString &path)
    {
        QDeadlineTimer deadline(20000);
        while (QFileInfo::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        return !QFileInfo::exists(path);
    }

    // Removes everything the tests made, scripts and programs included, when the test ends.
    QTemporaryDir folder;
    QString updaterDir;
    QString scriptDir;
    QString tempDir;
    QString updater;
    UpdaterEnvironment environment;
};

// Uses the environment's default startDetached, so a real detached shell runs the script.
TEST_F(SelfRemovalScriptRunTest, RemovesTheRunningUpdaterStartsTheProgramAndRemovesItself)
{
    // The updater is still running when the script starts.
    QFile::copy(QStringLiteral("/bin/sleep"), updater);
    // The updater is a copy of /bin/sleep started with 30, so the file the script removes is an
    // executing program.
    QProcess running;
    running.start(updater, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    // Writes its marker into its current directory, which shows where it was started.
    writeExecutable(updaterDir + QStringLiteral("My App"), "#!/bin/sh\necho started > started-by-script\n");

    // The blanks around the name are trimmed, so the script starts "My App".
    SelfRemovalScript::start(environment, updater, updaterDir, QStringLiteral(" My App "));

    // The removal loop deletes the updater's file even though the process is still running.
    EXPECT_TRUE(disappears(updater));
    // The program runs in the script's folder, which is the updater's current directory.
    EXPECT_TRUE(appears(QDir(scriptDir).filePath(QStringLiteral("started-by-script"))));
    // The script's private folder goes with the script.
    QDeadlineTimer deadline(20000);
    // The private folder goes only at the script's very end, after the program was started.
    while (!tempEntries().isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(tempEntries(), QStringList());
    // Ends the sleep, which would otherwise outlive the test by up to 30 s.
    running.kill();
    running.waitForFinished();
}

TEST_F(SelfRemovalScriptRunTest, NameNotAcceptedStartsNothing)
{
    // A harmless updater file, so the removal step has something to remove.
    writeExecutable(updater, "#!/bin/sh\n");
    // "a" exists and writes the marker. If "a & b" reached a shell unquoted, "a" would run, and
    // the marker check below would catch it.
    writeExecutable(updaterDir + QStringLiteral("a"), "#!/bin/sh\necho started > started-by-script\n");
    QStringList started;
    // Runs the script to its end before going on, so that its effects can be checked at once.
    environment.startDetached = [&](const QString &program, const QStringList &arguments,
                                    const QString &dir) {
        // Expects the program (setsid) plus two arguments (the shell and the script path) plus the
        // folder: four entries in all.
        started << program << arguments << dir;
        QProcess shell;
        shell.setWorkingDirectory(dir);
        // Runs the shell without setsid and waits for it, so the script has finished by the time
        // the checks run.
        shell.start(arguments.at(0), arguments.mid(1));
        shell.waitForFinished();
    };
    // "a & b" would start "a" in a shell that took the name as it is.
    SelfRemovalScript::start(environment, updater, updaterDir, QStringLiteral("a & b"));
    // Four entries mean exactly two arguments were passed after setsid.
    ASSERT_EQ(started.size(), 4);
    EXPECT_EQ(started.mid(0, 2), (QStringList{QStringLiteral("/usr/bin/setsid"), QStringLiteral("/bin/sh")}));
    // The script sits in a fresh folder named quillmaker-update-… under the configured parent.
    EXPECT_TRUE(started.at(2).startsWith(tempDir + QStringLiteral("/quillmaker-update-")))
        << started.at(2).toStdString();
    EXPECT_TRUE(started.at(2).endsWith(QStringLiteral("/.delme.sh"))) << started.at(2).toStdString();
    EXPECT_EQ(started.at(3), scriptDir);
    // The updater is still removed even though no program is started.
    EXPECT_FALSE(QFileInfo::exists(updater));
    // The missing marker shows that "a" was never run.
    EXPECT_FALSE(QFileInfo::exists(QDir(scriptDir).filePath(QStringLiteral("started-by-script"))));
    // The script and its private folder are both gone after its run.
    EXPECT_EQ(tempEntries(), QStringList());
}

// A folder cannot be made below a regular file, so writing the script fails.
TEST_F(SelfRemovalScriptRunTest, ScriptThatCannotBeWrittenStartsNothing)
{
    const QString regularFile = QDir(folder.path()).filePath(QStringLiteral("plain-file"));
    writeExecutable(regularFile, "");
    environment.scriptParentDir = regularFile + QStringLiteral("/work");
    bool started = false;
    environment.startDetached = [&](const QString &, const QStringList &, const QString &) {
        started = true;
    };
    // The failure is reported as UpdateWriteError, thrown out of start().
    EXPECT_THROW(SelfRemovalScript::start(environment, updater, updaterDir, QStringLiteral("App")),
                 UpdateWriteError);
    // Nothing is launched when the script could not be written.
    EXPECT_FALSE(started);
}

// Another user's link at the script's old place (the current folder) or a guessed name in the shared
// temporary folder must not receive the script.
TEST_F(SelfRemovalScriptRunTest, ScriptGoesIntoAPrivateFolderNotThroughAPlantedLink)
{
    // A file outside every folder the script uses, which must keep its content.
    const QString victim = QDir(folder.path()).filePath(QStringLiteral("victim"));
    writeExecutable(victim, "keep me\n");
    // A link named .delme.sh in the working folder. A script written to that name would go through
    // the link into victim.
    ASSERT_TRUE(QFile::link(victim, QDir(scriptDir).filePath(QStringLiteral(".delme.sh"))));
    QString scriptPath;
    // Only records the script path, the shell's first argument, and runs nothing, so the script
    // file is still there to inspect.
    environment.startDetached = [&](const QString &, const QStringList &arguments, const QString &) {
        scriptPath = arguments.at(1);
    };

    SelfRemovalScript::start(environment, updater, updaterDir, QStringLiteral("App"));

    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The linked file is unchanged.
    EXPECT_EQ(kept.readAll(), QByteArray("keep me\n"));
    const QFileInfo script(scriptPath);
    // The script is a regular file of its own, not the planted link.
    EXPECT_TRUE(script.isFile() && !script.isSymLink()) << scriptPath.toStdString();
    // The folder holding the script grants no read, write or execute bits to group or others.
    EXPECT_EQ(QFile::permissions(script.absolutePath()) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace
