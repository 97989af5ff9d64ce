// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/updater/TestSigningKey.h"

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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(20);
    return condition();
}

// A whole update of a program folder: the updater process runs to its end, then its script removes
// it, starts the updated program and removes itself.
TEST(UpdaterEndToEndTest, UpdatesTheFolderRemovesItselfAndStartsTheProgram)
{
    LoopbackHttpServer server;
    const TestSigningKey key;
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    const QString program = QDir(programDir.path()).filePath(QStringLiteral("App"));
    const QString updater = QDir(programDir.path()).filePath(QStringLiteral("Update"));

    QFile oldProgram(program);
    ASSERT_TRUE(oldProgram.open(QIODevice::WriteOnly));
    oldProgram.write("#!/bin/sh\necho old > started-program\n");
    oldProgram.close();
    oldProgram.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_UPDATER_DRIVER), updater));

    const QByteArray newProgram = readFile(QStringLiteral(QM_TEST_DATA_DIR "/updater/new-program.sh"));
    const QByteArray readme = "Read me first.\n";
    QByteArray list = readFile(QStringLiteral(QM_TEST_DATA_DIR "/updater/list-program-and-readme.ini"));
    list.replace("{SERVER}", server.baseUrl().toUtf8());
    server.setReply("/quillmaker/UpdateList.ini", ScriptedReply::ok(list.toStdString()));
    server.setReply("/files/App", ScriptedReply::ok(newProgram.toStdString()));
    server.setReply("/files/App.sig", ScriptedReply::ok(key.sign(newProgram).toStdString()));
    server.setReply("/files/readme.txt", ScriptedReply::ok(readme.toStdString()));
    server.setReply("/files/readme.txt.sig", ScriptedReply::ok(key.sign(readme).toStdString()));

    // Started the way the main program starts it: from the main program's current directory.
    QProcess process;
    process.setWorkingDirectory(workDir.path());
    process.start(updater, {server.baseUrl(), key.publicKeyHex()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("Update|程序更新完成！请重新启动程序！\n"));

    EXPECT_EQ(readFile(program), newProgram);
    EXPECT_EQ(readFile(QDir(programDir.path()).filePath(QStringLiteral("readme.txt"))), readme);
    const QString started = QDir(workDir.path()).filePath(QStringLiteral("started-program"));
    EXPECT_TRUE(waitFor([&] { return readFile(started) == "new\n"; }));
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(updater); }));
    EXPECT_TRUE(waitFor(
        [&] { return !QFileInfo::exists(QDir(workDir.path()).filePath(QStringLiteral(".delme.sh"))); }));
    EXPECT_EQ(
        QDir(programDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("App"), QStringLiteral("readme.txt")}));
}

} // namespace
