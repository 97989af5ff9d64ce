// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoWordEngine.h"

#include "platform/style/StyleHelperClient.h"
#include "platform/word/EngineProcess.h"
#include "platform/word/EngineProfile.h"
#include "platform/word/PipeSocket.h"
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
    if (!m_settings.styler)
        m_settings.styler = std::make_shared<StyleHelperClient>();
}

EngineIdentity UnoWordEngine::identity() const
{
    const std::lock_guard lock(m_identityMutex);
    return m_identity;
}

std::unique_ptr<WordApplication> UnoWordEngine::obtain()
{
    std::unique_ptr<UnoConnection> connection = connectOnce(identity());
    if (!connection) {
        const std::lock_guard lock(m_startMutex);
        // Another thread may have started the engine while this one waited.
        connection = connectOnce(identity());
        if (!connection)
            connection = start();
    }
    const EngineIdentity current = identity();
    if (!EngineProfile::isPrepared(current.profileDir())) {
        try {
            unoCall("Preparing the engine profile", [&] {
                connection->withinBound(m_settings.answerBound, [&] {
                    EngineProfile::recordRunningVersion(connection->engineContext());
                });
            });
        } catch (const UnoTimeoutError &) {
            throw;
        } catch (const WordError &) {
            // Only later starts are slower for it; the next obtain() tries again.
        }
    }
    return std::make_unique<UnoWordApplication>(std::move(connection), current, m_settings.quitGrace,
                                                m_settings.styler);
}

std::unique_ptr<UnoConnection> UnoWordEngine::connectOnce(const EngineIdentity &identity) const
{
    if (PipeSocket::check(identity.pipeName()) != PipeSocket::State::Ours)
        return nullptr;
    try {
        return UnoConnection::tryConnect(identity.pipeName(), m_settings.answerBound);
    } catch (const UnoTimeoutError &) {
        throw;
    } catch (const WordError &) {
        return nullptr; // an engine that answers but cannot serve (still starting, or ending) counts as none
    }
}

std::unique_ptr<UnoConnection> UnoWordEngine::start()
{
    const EngineIdentity identity = claimPipeFolder();
    if (!QDir().mkpath(identity.profileDir()))
        throw WordError("Cannot create the engine profile folder " + identity.profileDir().toStdString());
    const QStringList arguments = engineArguments(identity);
    EngineProcess::Started started =
        EngineProcess::startDetached(m_settings.program, arguments, identity.profileDir());
    int restartsLeft = RestartStarts;
    const auto deadline = std::chrono::steady_clock::now() + m_settings.startBound;
    for (;;) {
        std::unique_ptr<UnoConnection> connection;
        try {
            connection = connectOnce(identity);
        } catch (const UnoTimeoutError &) {
            EngineProcess::endStarted(started, identity);
            throw;
        }
        if (connection)
            return connection;
        if (!EngineProcess::isRunning(started.pid)) {
            if (restartsLeft-- == 0)
                throw WordError("The office engine ended before it answered");
            started = EngineProcess::startDetached(m_settings.program, arguments, identity.profileDir());
        } else if (std::chrono::steady_clock::now() >= deadline) {
            EngineProcess::endStarted(started, identity);
            throw WordError("The office engine did not answer in time");
        }
        std::this_thread::sleep_for(m_settings.pollInterval);
    }
}

EngineIdentity UnoWordEngine::claimPipeFolder()
{
    EngineIdentity identity = this->identity();
    // Whatever holds the folder's or the socket's name now is not ours (another user's folder, a file,
    // a link): the engine could not bind there, and anything there must never learn our paths. The
    // engine moves to a fresh name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (PipeSocket::makeFolder(identity.pipeName()) &&
            PipeSocket::check(identity.pipeName()) != PipeSocket::State::Foreign)
            return identity;
        identity = identity.withFreshPipeName();
        const std::lock_guard lock(m_identityMutex);
        m_identity = identity;
    }
    throw WordError("Cannot make a private folder for the office engine's pipe " +
                    PipeSocket::path(identity.pipeName()).toStdString());
}
