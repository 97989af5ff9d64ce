// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <QSystemTrayIcon>

class QUrl;

// What the main window hands to the desktop without waiting for it, injected so tests can record it.
class DesktopShell
{
public:
    virtual ~DesktopShell() = default;
    // Called by the tutorial and publisher links with a non-empty address; the outcome is not checked.
    virtual void openUrl(const QUrl &url) = 0;
    // Called on every close or minimise request: whether the desktop shows notification-area icons.
    virtual bool trayAvailable() const = 0;
    // Called each time the window hides to the tray.
    virtual void showBalloon(QSystemTrayIcon &tray, const QString &title, const QString &text,
                             QSystemTrayIcon::MessageIcon icon, int msecs) = 0;
};
