// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordEngine.h"

#include <atomic>
#include <memory>

// A pool slot's engine kept running across files. The worker ends every job with quit(); here that only
// lets go of the job's connection (its document is already closed), unless the pool has asked for the
// engine to end after this job: then the engine really quits, and the next obtain() starts a fresh one.
// Every other step goes to the engine unchanged, so a document is the same as with an engine per file.
class WarmWordEngine : public WordEngine
{
public:
    explicit WarmWordEngine(WordEngine &engine);

    std::unique_ptr<WordApplication> obtain() override;

    // Called on the main thread before the job's quit() (at its start, and by its outcome report).
    void setQuitAfterJob(bool quit);
    bool quitsAfterJob() const;

private:
    WordEngine &m_engine;
    std::shared_ptr<std::atomic_bool> m_quitAfterJob;
};
