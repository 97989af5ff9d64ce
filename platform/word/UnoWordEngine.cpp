// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoWordEngine.h"

#include "platform/word/EngineProcess.h"
#include "platform/word/EngineProfile.h"
#include "platform/word/UnoCall.h"
#include "platform/word/UnoConnection.h"
#include "platform/word/UnoWordApplication.h"

#include <QDir>
#include <thread>

namespace {

// An engine that ends before it answers is started once more: on a new profile the engine sets the
// profile up and ends with code 81, asking to be started again (a detached process's code is not ours to
// read).
constexpr int RestartStarts = 1;

QStringList engineArguments(const EngineIdentity &identity)
{
    return {QStringLiteral("--headless"),
            QStringLiteral("--invisible"),
            QStringLiteral("--norestore"),
            QStringLiteral("--nologo"),
            QStringLiteral("--nodefault"),
            QStringLiteral("--nolockcheck"),
            QString::fromUtf8(identity.commandLineMarker()),
            QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(identity.pipeName())};
}

} // namespace

UnoWordEngine::UnoWordEngine(EngineIdentity identity) : UnoWordEngine(std::move(identity), Settings()) {}

UnoWordEngine::UnoWordEngine(EngineIdentity identity, Settings settings)
    : m_identity(std::move(identity)), m_settings(std::move(settings))
{
    if (m_settings.program.isEmpty())
        m_settings.program = QStringLiteral(QM_OFFICE_PROGRAM_DIR "/soffice.bin");
}

std::unique_ptr<WordApplication> UnoWordEngine::obtain()
{
    std::unique_ptr<UnoConnection> connection = connectOnce();
    if (!connection) {
        const std::lock_guard lock(m_startMutex);
        // Another thread may have started the engine while this one waited.
        connection = connectOnce();
        if (!connection)
            connection = start();
    }
    if (!EngineProfile::isPrepared(m_identity.profileDir())) {
        try {
            unoCall("Preparing the engine profile",
                    [&] { EngineProfile::recordRunningVersion(connection->engineContext()); });
        } catch (const WordError &) {
            // Only later starts are slower for it; the next obtain() tries again.
        }
    }
    return std::make_unique<UnoWordApplication>(std::move(connection), m_identity, m_settings.quitGrace);
}

std::unique_ptr<UnoConnection> UnoWordEngine::connectOnce() const
{
    try {
        return UnoConnection::tryConnect(m_identity.pipeName());
    } catch (const WordError &) {
        return nullptr; // an engine that answers but cannot serve (still starting, or ending) counts as none
    }
}

std::unique_ptr<UnoConnection> UnoWordEngine::start()
{
    if (!QDir().mkpath(m_identity.profileDir()))
        throw WordError("Cannot create the engine profile folder " + m_identity.profileDir().toStdString());
    const QStringList arguments = engineArguments(m_identity);
    pid_t pid = EngineProcess::startDetached(m_settings.program, arguments, m_identity.profileDir());
    int restartsLeft = RestartStarts;
    const auto deadline = std::chrono::steady_clock::now() + m_settings.startBound;
    for (;;) {
        if (std::unique_ptr<UnoConnection> connection = connectOnce())
            return connection;
        if (!EngineProcess::isRunning(pid)) {
            if (restartsLeft-- == 0)
                throw WordError("The office engine ended before it answered");
            pid = EngineProcess::startDetached(m_settings.program, arguments, m_identity.profileDir());
        } else if (std::chrono::steady_clock::now() >= deadline) {
            EngineProcess::endAll(m_identity, std::chrono::milliseconds(0));
            throw WordError("The office engine did not answer in time");
        }
        std::this_thread::sleep_for(m_settings.pollInterval);
    }
}
