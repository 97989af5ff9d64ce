// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The style helper's runtime folder: without one in our environment the client makes a private one for
// the helper and removes it when it ends the helper, which it does with a kill.
#include "platform/style/StyleHelperClient.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets or unsets an environment variable for the lifetime of the object.
class EnvironmentScope
{
public:
    EnvironmentScope(const char *name, const std::optional<QByteArray> &value)
        : m_name(name),
          m_previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~EnvironmentScope() { m_previous ? qputenv(m_name, *m_previous) : qunsetenv(m_name); }
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

// What the helper saw as its runtime folder, and whether that folder was a private one while it ran.
struct Seen
{
    QString folder;
    bool privateFolder = false;
};

// Starts a helper that writes down its XDG_RUNTIME_DIR and then hangs; the request is abandoned once
// it has written, so the client ends the helper as it ends a pre-pass the watchdog gave up on.
Seen runHelper(const QString &record)
{
    StyleHelperClient client(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("printf '%s' \"$XDG_RUNTIME_DIR\" > \"$0.part\" && "
                                             "mv \"$0.part\" \"$0\" && exec sleep 600"),
                              record},
                             std::chrono::milliseconds(20));
    Seen seen;
    const auto stillWanted = [&] {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return true;
        seen.folder = QString::fromLocal8Bit(file.readAll());
        const QFileInfo folder(seen.folder);
        seen.privateFolder = folder.isDir() &&
                             folder.permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        return false;
    };
    EXPECT_THROW(client.style(QStringLiteral("/nonexistent.html"), {}, QStringLiteral("/nonexistent.out"),
                              stillWanted),
                 StyleAbandoned);
    return seen;
}

TEST(StyleHelperClientTest, APrivateRuntimeFolderWhenNoneIsSetGoesWithTheHelper)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const EnvironmentScope unset("XDG_RUNTIME_DIR", std::nullopt);
    const Seen seen = runHelper(scratch.filePath(QStringLiteral("seen")));
    ASSERT_FALSE(seen.folder.isEmpty());
    EXPECT_TRUE(seen.privateFolder) << seen.folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(seen.folder)) << seen.folder.toStdString();
}

TEST(StyleHelperClientTest, TheSessionsRuntimeFolderIsPassedOnAndKept)
{
    QTemporaryDir scratch;
    QTemporaryDir session;
    ASSERT_TRUE(scratch.isValid() && session.isValid());
    const EnvironmentScope set("XDG_RUNTIME_DIR", QFile::encodeName(session.path()));
    const Seen seen = runHelper(scratch.filePath(QStringLiteral("seen")));
    EXPECT_EQ(seen.folder, session.path());
    EXPECT_TRUE(QFileInfo(session.path()).isDir());
}

} // namespace
