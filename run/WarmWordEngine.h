// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordEngine.h"

#include <atomic>
#include <memory>

// An engine slot's engine kept running across the files of a run. The worker ends every job with quit(); here
// that only lets go of the job's connection (its document is already closed), unless the run has asked for
// the engine to end after this job: then the engine really quits, and the next obtain() starts a fresh one.
// Every other step goes to the engine unchanged, so a document is the same as with an engine per file.
class WarmWordEngine : public WordEngine
{
public:
    explicit WarmWordEngine(WordEngine &engine);

    std::unique_ptr<WordApplication> obtain() override;

    // Called on the main thread when a job starts: whether it ends the engine, and no engine obtained yet.
    void startJob(bool quitAfterJob);
    // Called on the main thread before the job's quit() (by its outcome report).
    void setQuitAfterJob(bool quit);
    bool quitsAfterJob() const;
    // Whether the job under way (or the last one) asked for the engine, successfully or not.
    bool obtainedDuringJob() const { return m_obtained; }

private:
    WordEngine &m_engine;
    std::shared_ptr<std::atomic_bool> m_quitAfterJob;
    std::atomic_bool m_obtained = false;
};
