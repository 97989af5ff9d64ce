// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordEngine.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <sys/types.h>
#include <thread>
#include <vector>

// One call made on the fake engine, in the order it was made.
struct FakeWordCall
{
    QString operation;      // "obtain", "setVisible", "addDocument", "insertFile", "wholeStory",
                            // "unlinkFields", "saveAs", "setRange", "endKey", "typeParagraph",
                            // "quit", or a name a test recorded with FakeWordEngine::record
    QString argument;       // e.g. the path, "false", "0,0", "6"; empty for calls without one
    std::thread::id thread; // the thread that made the call
    QString text() const;   // "operation(argument)"
};

// A scriptable stand-in for the office engine. Every call on it, its applications and its documents is
// recorded (thread-safely) before it takes effect; a test can make obtain() fail, make a named operation
// fail (every call or only its n-th), or block a named operation until a real process has ended and
// then fail like an engine that was killed during the call. saveAs writes a small real file.
class FakeWordEngine : public WordEngine
{
public:
    FakeWordEngine();
    ~FakeWordEngine() override;

    std::unique_ptr<WordApplication> obtain() override;

    // Makes every later obtain() throw WordError, as when no engine can be reached.
    void failObtain(bool fail = true);
    // Makes the named operation throw WordError: on every call (nthCall 0) or only on its nthCall-th
    // call, counted from 1 over the engine's whole life.
    void failAt(const QString &operation, int nthCall = 0);
    // Makes the named operation (every call, or only its nthCall-th) wait until process pid has ended
    // (a zombie counts as ended) and then throw WordError. If the process is still alive after
    // safetyBound the call returns normally instead, so a test whose killer never fires fails on its
    // outcome rather than hanging.
    void blockUntilProcessEnds(const QString &operation, pid_t pid, int nthCall = 0,
                               std::chrono::milliseconds safetyBound = std::chrono::seconds(60));
    // Makes the named operation (every call, or only its nthCall-th) take the given time before it
    // goes on normally, as a large page keeps a real engine busy.
    void delayAt(const QString &operation, std::chrono::milliseconds duration, int nthCall = 0);
    // What saveAs does instead of writing a document, while it still reports success: like an engine
    // that claims a save it did not make.
    enum class FalseSave { None, WritesNothing, WritesEmptyFile, WritesTheSourcePage };
    void falseSaves(FalseSave kind, QString sourcePage = {});
    // Adds a test's own event (for example a pause) to the call record, in order with the engine calls.
    void record(const QString &operation, const QString &argument = {});

    std::vector<FakeWordCall> calls() const;
    // The record as "operation(argument)" texts.
    QStringList callTexts() const;
    // How many calls of the named operation were made.
    int count(const QString &operation) const;
    // Forgets the record and every scripted failure.
    void reset();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
