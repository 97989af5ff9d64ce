// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/DesktopShell.h"

// The system browser and the real tray balloon.
class QtDesktopShell : public DesktopShell
{
public:
    void openUrl(const QUrl &url) override;
    bool trayAvailable() const override;
    void showBalloon(QSystemTrayIcon &tray, const QString &title, const QString &text,
                     QSystemTrayIcon::MessageIcon icon, int msecs) override;
};
