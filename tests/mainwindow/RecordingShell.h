// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/DesktopShell.h"

#include <QList>
#include <QUrl>

// Records the links opened and the balloons shown instead of handing them to the desktop; the
// notification area is there unless a test takes it away.
class RecordingShell : public DesktopShell
{
public:
    struct Balloon
    {
        QString title;
        QString text;
        QSystemTrayIcon::MessageIcon icon;
        int msecs;
    };

    QList<QUrl> urls;
    QList<Balloon> balloons;
    bool tray = true;

    void openUrl(const QUrl &url) override { urls << url; }
    bool trayAvailable() const override { return tray; }
    void showBalloon(QSystemTrayIcon &, const QString &title, const QString &text,
                     QSystemTrayIcon::MessageIcon icon, int msecs) override
    {
        balloons.append({title, text, icon, msecs});
    }
};
