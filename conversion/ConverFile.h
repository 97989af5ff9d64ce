// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/CvType.h"
#include "conversion/JobOutcome.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>

class JobReporter;
class WordApplication;
class WordDocument;
class WordEngine;

// Converts one HTML file into one Word document through the office engine on a thread of its own, and reports
// the outcome through the reporter on the main thread (each report blocks the worker until it has run).
// Create it on the main thread: the object itself carries the reports there.
// The creator connects QThread::finished (delivered on the main thread) to its termination handler
// before start(); the handler runs after every body, also one that ended by an escaped failure, and the
// object deletes itself after the handler. Never wait() for a running worker on the main thread: its
// reports would wait for the main thread in turn.
class ConverFile : public QThread
{
    Q_OBJECT

public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // Copies the job; engine and reporter must outlive the thread.
    ConverFile(const CvType &job, WordEngine &engine, JobReporter &reporter, QObject *parent = nullptr);

    // Called by the stop command: a body that has not yet begun its work ends at once, posting nothing;
    // a body past that point runs to its end.
    void Terminate();
    bool Terminated() const;

    // Called before start() by tests: replaces the sleep that lets the engine settle before the second
    // save.
    void setPause(Pause pause);

protected:
    void run() override;

private:
    void Execute();
    // The advertisement at the head and/or tail, then the second save; the caller ignores its failures.
    void insertSnippet(WordApplication &app, WordDocument &document, const QString &snippetPath,
                       const QString &savePath);
    // Posts an outcome that no counter counts.
    void XMsg(JobOutcome outcome);
    void postSuccess();
    void postFailure();
    QString claimOutputPath(const QString &path);
    // Runs the action on the main thread and waits until it has run; what it throws is rethrown here.
    void Synchronize(const std::function<void()> &action);
    // Called on the main thread by Synchronize: runs the pending action.
    Q_INVOKABLE void runPending();

    const CvType Cvs;
    WordEngine &m_engine;
    JobReporter &m_reporter;
    std::atomic_bool m_terminated{false};
    Pause m_pause;
    // The action Synchronize hands to the main thread, and what it threw.
    std::mutex m_handoff;
    const std::function<void()> *m_pending = nullptr;
    std::exception_ptr m_pendingFailure;
};
