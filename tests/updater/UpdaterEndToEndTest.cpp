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

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file compares unequal to any
    // expected non-empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries on
    // after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the publisher's signing tool; its standard output.
QByteArray signTool(const QStringList &arguments)
{
    QProcess tool;
    // QM_SIGN_TOOL must expand to a string literal, since it is wrapped in QStringLiteral.
    tool.start(QStringLiteral(QM_SIGN_TOOL), arguments);
    // These checks are EXPECTs, so on a timeout or an error exit the test still continues with
    // whatever output was produced.
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

bool waitFor(const std::function<bool()> &condition)
{
    // Polls every 20 ms for up to 30 s. The final call checks once more after the loop, so a
    // condition that became true during the last sleep still counts.
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(20);
    return condition();
}

// A whole update of a program folder, published as the README says with the signing tool: the updater
// process runs to its end, then its script removes it, starts the updated program and removes itself.
TEST(UpdaterEndToEndTest, UpdatesTheFolderRemovesItselfAndStartsTheProgram)
{
    LoopbackHttpServer server;
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QTemporaryDir publishDir;
    QTemporaryDir tempDir;
    const QString secretKey = QDir(publishDir.path()).filePath(QStringLiteral("secret.key"));
    // keygen is given the secret key's path and prints the public key as hex, which is 64 digits,
    // the form parsePublicKey accepts.
    const QString publicKey = QString::fromLatin1(signTool({QStringLiteral("keygen"), secretKey}).trimmed());
    ASSERT_EQ(publicKey.size(), 64);
    const QString program = QDir(programDir.path()).filePath(QStringLiteral("App"));
    const QString updater = QDir(programDir.path()).filePath(QStringLiteral("Update"));

    QFile oldProgram(program);
    ASSERT_TRUE(oldProgram.open(QIODevice::WriteOnly));
    oldProgram.write("#!/bin/sh\necho old > started-program\n");
    oldProgram.close();
    // The old program writes "old" into started-program in its working directory, so finding "new"
    // there later proves the replaced program was the one started.
    oldProgram.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_UPDATER_DRIVER), updater));

    const QByteArray newProgram = readFile(QStringLiteral(QM_TEST_DATA_DIR "/updater/new-program.sh"));
    const QByteArray readme = "Read me first.\n";
    QByteArray list = readFile(QStringLiteral(QM_TEST_DATA_DIR "/updater/list-program-and-readme.ini"));
    // The list template marks download addresses with {SERVER}, which is filled in with the
    // loopback server's base URL before the list is signed.
    list.replace("{SERVER}", server.baseUrl().toUtf8());
    const QString version = QStringLiteral("1.2.0.0");
    const QDir publish(publishDir.path());
    writeFile(publish.filePath(QStringLiteral("UpdateList.ini")), list);
    writeFile(publish.filePath(QStringLiteral("App")), newProgram);
    writeFile(publish.filePath(QStringLiteral("readme.txt")), readme);
    // Each file is signed under the same version as the list and under the name the updater will
    // use for it. The tool leaves a .sig beside each input, and those .sig files are served below.
    signTool(
        {QStringLiteral("list"), secretKey, version, publish.filePath(QStringLiteral("UpdateList.ini"))});
    signTool({QStringLiteral("file"), secretKey, version, QStringLiteral("App"),
              publish.filePath(QStringLiteral("App"))});
    signTool({QStringLiteral("file"), secretKey, version, QStringLiteral("readme.txt"),
              publish.filePath(QStringLiteral("readme.txt"))});
    const auto serve = [&](const std::string &path, const QString &file) {
        server.setReply(path, ScriptedReply::ok(readFile(publish.filePath(file)).toStdString()));
    };
    // LastVer.ini announces the version the signatures were made for, ending in CRLF.
    server.setReply("/quillmaker/LastVer.ini", ScriptedReply::ok(version.toStdString() + "\r\n"));
    serve("/quillmaker/UpdateList.ini", QStringLiteral("UpdateList.ini"));
    serve("/quillmaker/UpdateList.ini.sig", QStringLiteral("UpdateList.ini.sig"));
    serve("/files/App", QStringLiteral("App"));
    serve("/files/App.sig", QStringLiteral("App.sig"));
    serve("/files/readme.txt", QStringLiteral("readme.txt"));
    serve("/files/readme.txt.sig", QStringLiteral("readme.txt.sig"));

    // Started the way the main program starts it: from the main program's current directory.
    QProcess process;
    // workDir differs from programDir, so the updater has to find the folder to update from its
    // own location and not from its current directory.
    process.setWorkingDirectory(workDir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing TMPDIR at a folder of its own lets the test check afterwards that the script's
    // quillmaker-update-* folder was removed.
    environment.insert(QStringLiteral("TMPDIR"), tempDir.path());
    process.setProcessEnvironment(environment);
    process.start(updater, {server.baseUrl(), publicKey});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The driver prints each box as one "title|text" line, so this output means exactly one box
    // was shown, with the completion message.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("Update|程序更新完成！请重新启动程序！\n"));

    EXPECT_EQ(readFile(program), newProgram);
    EXPECT_EQ(readFile(QDir(programDir.path()).filePath(QStringLiteral("readme.txt"))), readme);
    const QString started = QDir(workDir.path()).filePath(QStringLiteral("started-program"));
    // The script starts the program and deletes the updater after the updater process has ended,
    // so these results are polled instead of checked at once.
    EXPECT_TRUE(waitFor([&] { return readFile(started) == "new\n"; }));
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(updater); }));
    // The script's private folder goes with the script.
    EXPECT_TRUE(waitFor([&] {
        return QDir(tempDir.path())
            .entryList({QStringLiteral("quillmaker-update-*")}, QDir::AllEntries | QDir::Hidden)
            .isEmpty();
    })) << QDir(tempDir.path())
               .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
               .join(QLatin1Char(' '))
               .toStdString();
    // Only the two updated files may remain: the updater itself and any other file left in the
    // folder count as failures.
    EXPECT_EQ(
        QDir(programDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("App"), QStringLiteral("readme.txt")}));
}

} // namespace
