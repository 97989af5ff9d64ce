// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "tests/support/EngineSandbox.h"

#include "platform/word/EngineProcess.h"
#include "platform/word/PipeSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// The name joins the process id and a counter, e.g. qmtest-4242-1 and then qmtest-4242-2, so
// sandboxes in one or more test processes get distinct names. The profile lies inside the
// sandbox's own temporary folder.
EngineIdentity makeIdentity(const QTemporaryDir &dir)
{
    static std::atomic<int> counter{0};
    return EngineIdentity(
        QStringLiteral("qmtest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter),
        dir.filePath(QStringLiteral("profile")));
}

} // namespace

// The identity is built from m_dir in the initializer list, so m_dir must be constructed first.
EngineSandbox::EngineSandbox() : m_identity(makeIdentity(m_dir))
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
}

// Ends every engine of this identity without waiting, then removes its pipe folder, before the
// temporary folder goes.
EngineSandbox::~EngineSandbox()
{
    EngineProcess::endAll(m_identity, std::chrono::milliseconds(0));
    PipeSocket::removeFolder(m_identity.pipeName());
}

QString EngineSandbox::outputPath(const QString &name) const
{
    return m_dir.filePath(QStringLiteral("out/") + name);
}

QString htmlFixture(const QString &name)
{
    return QStringLiteral(QM_TEST_DATA_DIR "/html/") + name;
}

// Waits up to 60 seconds; a timeout or nonzero exit records a non-fatal failure and returns an
// empty string.
QString catdocText(const QString &docPath)
{
    QProcess catdoc;
    catdoc.start(QStringLiteral("catdoc"),
                 {QStringLiteral("-w"), QStringLiteral("-d"), QStringLiteral("utf-8"), docPath});
    if (!catdoc.waitForFinished(60000) || catdoc.exitCode() != 0) {
        ADD_FAILURE() << "catdoc failed on " << docPath.toStdString();
        return {};
    }
    return QString::fromUtf8(catdoc.readAllStandardOutput());
}
