// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/StartupServices.h"

#include <QCoreApplication>
#include <QPointer>
#include <future>
#include <memory>
#include <utility>

// Only stores the three parts; nothing is sent and no thread starts until start() is called.
StartupServices::StartupServices(UsagePingSettings ping, UpdateCheckContext check, ThreadStarter startThread)
    : m_ping(std::move(ping)), m_check(std::move(check)), m_startThread(std::move(startThread))
{
}

void StartupServices::start(const Identity &identity, Question ask, std::function<void()> beforeExit)
{
    // A copy, so m_ping keeps its build defaults and the ping's thread owns settings that do not
    // depend on this object living.
    UsagePingSettings ping = m_ping;
    ping.userAgent = identity.userAgent;
    // The ping's thread is started before the check's, but both then run side by side: neither
    // waits for the other to finish.
    m_startThread([ping] { SendUsagePing(ping); });

    // Both calls go through the application object, which outlives this one; whether this object
    // still lives is looked at on the main thread only.
    const QPointer<StartupServices> self(this);
    UpdateCheckContext check = m_check;
    check.appVersion = identity.appVersion;
    check.userAgent = identity.userAgent;
    check.programDir = identity.programDir;
    // Runs on the check's thread and blocks it until the main thread answers, so it must not be
    // called from the main thread, whose event loop has to run the queued question first.
    check.askYesNo = [self, ask = std::move(ask)](const QString &title, const QString &text) {
        // Shared, because both the queued call and the answered callback hold the promise, and
        // either may outlive this lambda's frame.
        const auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> answered = answer->get_future();
        QMetaObject::invokeMethod(
            qApp,
            [self, ask, title, text, answer] {
                // The object is gone, so no question is shown and the check gets No.
                if (!self) {
                    answer->set_value(false);
                    return;
                }
                ask(title, text, [answer](bool yes) { answer->set_value(yes); });
            },
            Qt::QueuedConnection);
        return answered.get();
    };
    // BlockingQueuedConnection makes the check's thread wait until beforeExit has run on the main
    // thread; if this object is gone, the wait ends without running anything.
    check.beforeExit = [self, beforeExit = std::move(beforeExit)] {
        QMetaObject::invokeMethod(
            qApp,
            [self, beforeExit] {
                if (self)
                    beforeExit();
            },
            Qt::BlockingQueuedConnection);
    };
    m_startThread([check] { CheckForUpdate(check); });
}
