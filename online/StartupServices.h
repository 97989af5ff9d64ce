// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "online/CheckForUpdate.h"
#include "online/UsagePing.h"

#include <QObject>
#include <QString>
#include <functional>

// The work the window starts once, at its first display: one usage ping, then the update check,
// each on a background thread that nobody waits for. The check's question and its step before the
// hand-off run on the main thread while the check's thread waits for them.
class StartupServices : public QObject
{
public:
    // Starts a body on a background thread that nobody waits for.
    using ThreadStarter = std::function<void(std::function<void()>)>;
    // Called on the main thread: shows the question without blocking; answered runs later on the
    // main thread, true for Yes.
    using Question = std::function<void(const QString &title, const QString &text,
                                        std::function<void(bool yes)> answered)>;

    // Who the program is, as both services tell it.
    struct Identity
    {
        QString appVersion;
        QString userAgent;
        QString programDir;
    };

    // Where the two services go (an empty address sends nothing) and how the check hands off.
    StartupServices(UsagePingSettings ping, UpdateCheckContext check, ThreadStarter startThread);

    // Starts the ping, then the check. ask and beforeExit are called on the main thread as long as
    // this object lives; after that the question counts as No and nothing runs before the exit.
    void start(const Identity &identity, Question ask, std::function<void()> beforeExit);

private:
    UsagePingSettings m_ping;
    UpdateCheckContext m_check;
    ThreadStarter m_startThread;
};
