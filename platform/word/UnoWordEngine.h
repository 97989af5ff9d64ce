// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/EngineIdentity.h"
#include "platform/word/WordEngine.h"

#include <QString>
#include <chrono>
#include <memory>
#include <mutex>

class PageStyler;
class UnoConnection;

// The private office engine reached over UNO: the engine of one identity, started on demand.
class UnoWordEngine : public WordEngine
{
public:
    struct Settings
    {
        QString program;                             // empty: the installed engine's soffice.bin
        std::chrono::milliseconds startBound{30000}; // how long a started engine may take to answer
        std::chrono::milliseconds pollInterval{25};  // between connection tries while it starts
        // How long a peer on the pipe may take to answer the connection's first calls. A real engine
        // answers in milliseconds; a hung one, or something that only pretends to be one, fails the
        // attempt instead of holding it for ever.
        std::chrono::milliseconds answerBound{10000};
        // How long quit() lets the engine end by itself before it kills it. A normal exit takes well under
        // 0.1 s; now and then the engine's exit waits some 2 s for an idle worker thread of its own to time
        // out, long after its configuration is safely written (the engine replaces that file whole).
        std::chrono::milliseconds quitGrace{500};
        // The style pre-pass of every inserted page, kept across files; null: the helper program beside
        // this one.
        std::shared_ptr<PageStyler> styler;
    };

    explicit UnoWordEngine(EngineIdentity identity);
    UnoWordEngine(EngineIdentity identity, Settings settings);

    // One connection try to the running engine; if none answers, starts one (preparing a new profile on
    // its first start) and connects to it. Safe to call from several threads; each result belongs to the
    // calling thread. Connects only to a socket of this user's; a peer that accepts and stays silent
    // fails the attempt with UnoTimeoutError.
    std::unique_ptr<WordApplication> obtain() override;

    // The identity as it stands: its pipe name changes when something not ours held the old one.
    EngineIdentity identity() const;

private:
    // One try to reach the engine's pipe; nullptr when no socket of ours is there or no engine serves on
    // it. Throws UnoTimeoutError for a silent peer.
    std::unique_ptr<UnoConnection> connectOnce(const EngineIdentity &identity) const;
    // Starts the engine and connects to it; throws WordError when it does not answer within the bound.
    std::unique_ptr<UnoConnection> start();
    // The identity whose pipe folder is ours and private, made if need be; throws WordError when even a
    // fresh name cannot have one.
    EngineIdentity claimPipeFolder();

    mutable std::mutex m_identityMutex;
    EngineIdentity m_identity;
    Settings m_settings;
    std::mutex m_startMutex;
};
