// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The publisher's signing tool, run as a program the way the README's publishing steps run it.
#include "tests/support/QtPrinters.h"
#include "updater/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What a run of the signing tool left: the exit code and its standard output.
struct ToolRun
{
    // -1 when the tool did not exit normally, because the exit code of a crash means nothing.
    int exitCode = -1;
    QByteArray output;
};

class SignUpdateToolTest : public ::testing::Test
{
protected:
    // Runs the built tool named by QM_SIGN_TOOL. After 30 s the expectation fails, but the result
    // is still returned.
    ToolRun tool(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(QM_SIGN_TOOL), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput()};
    }
    // Every file of the test lives in the temporary folder.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives empty bytes for a missing file, so a signature that was never written simply fails
    // verification.
    QByteArray bytesOf(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// The public key is taken from keygen's printed output. The printed key must verify what the other
// two commands sign.
TEST_F(SignUpdateToolTest, SignaturesVerifyWithThePrintedPublicKey)
{
    const ToolRun keygen = tool({QStringLiteral("keygen"), path(QStringLiteral("secret.key"))});
    ASSERT_EQ(keygen.exitCode, 0);
    // The printed key is parsed the same way the updater reads its built-in key.
    const QByteArray publicKey = UpdateSignature::parsePublicKey(QString::fromLatin1(keygen.output));
    ASSERT_EQ(publicKey.size(), 32);
    // The list names the program App, so the file is signed under that list name.
    put(QStringLiteral("UpdateList.ini"), "[RunFile name=\"App\"][/RunFile]");
    put(QStringLiteral("App"), "program");

    ASSERT_EQ(tool({QStringLiteral("list"), path(QStringLiteral("secret.key")), QStringLiteral("1.2.0.0"),
                    path(QStringLiteral("UpdateList.ini"))})
                  .exitCode,
              0);
    // "file" takes the list name (App) apart from the file's path and writes App.sig.
    ASSERT_EQ(tool({QStringLiteral("file"), path(QStringLiteral("secret.key")), QStringLiteral("1.2.0.0"),
                    QStringLiteral("App"), path(QStringLiteral("App"))})
                  .exitCode,
              0);

    // Checked with the same message builders the updater uses, so the tool and the updater must
    // agree on the message layout.
    EXPECT_TRUE(UpdateSignature::verify(
        UpdateSignature::listMessage(QStringLiteral("1.2.0.0"), "[RunFile name=\"App\"][/RunFile]"),
        bytesOf(QStringLiteral("UpdateList.ini.sig")), publicKey));
    EXPECT_TRUE(UpdateSignature::verify(
        UpdateSignature::fileMessage(QStringLiteral("1.2.0.0"), QStringLiteral("App"), "program"),
        bytesOf(QStringLiteral("App.sig")), publicKey));
    // The list name is part of the signed message: the same bytes and version under "Other" fail.
    EXPECT_FALSE(UpdateSignature::verify(
        UpdateSignature::fileMessage(QStringLiteral("1.2.0.0"), QStringLiteral("Other"), "program"),
        bytesOf(QStringLiteral("App.sig")), publicKey));
}

// A new key file is readable and writable by its owner only, and a second keygen on the same path
// fails and leaves the file's bytes as they were.
TEST_F(SignUpdateToolTest, KeygenMakesAPrivateKeyFileAndNeverReplacesOne)
{
    ASSERT_EQ(tool({QStringLiteral("keygen"), path(QStringLiteral("secret.key"))}).exitCode, 0);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("secret.key"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const QByteArray first = bytesOf(QStringLiteral("secret.key"));
    EXPECT_NE(tool({QStringLiteral("keygen"), path(QStringLiteral("secret.key"))}).exitCode, 0);
    EXPECT_EQ(bytesOf(QStringLiteral("secret.key")), first);
}

// Once group and others can read the key file, the tool refuses to sign and writes no .sig file.
TEST_F(SignUpdateToolTest, KeyFileOthersCanReadIsRefused)
{
    ASSERT_EQ(tool({QStringLiteral("keygen"), path(QStringLiteral("secret.key"))}).exitCode, 0);
    ::chmod(QFile::encodeName(path(QStringLiteral("secret.key"))).constData(), 0644);
    put(QStringLiteral("App"), "program");
    EXPECT_NE(tool({QStringLiteral("file"), path(QStringLiteral("secret.key")), QStringLiteral("1.0"),
                    QStringLiteral("App"), path(QStringLiteral("App"))})
                  .exitCode,
              0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("App.sig"))));
}

} // namespace
