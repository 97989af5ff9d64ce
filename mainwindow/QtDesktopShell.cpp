// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/QtDesktopShell.h"

#include <QDesktopServices>
#include <QUrl>

void QtDesktopShell::openUrl(const QUrl &url)
{
    // The result of the open request is dropped.
    QDesktopServices::openUrl(url);
}

bool QtDesktopShell::trayAvailable() const
{
    // Asked afresh on each call, so a notification area that appears or disappears later is
    // noticed.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtDesktopShell::showBalloon(QSystemTrayIcon &tray, const QString &title, const QString &text,
                                 QSystemTrayIcon::MessageIcon icon, int msecs)
{
    // The balloon is shown on the given tray icon for about msecs milliseconds.
    tray.showMessage(title, text, icon, msecs);
}
