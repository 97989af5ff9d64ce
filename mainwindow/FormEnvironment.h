// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/AnonymousThread.h"
#include "online/CheckForUpdate.h"
#include "online/UsagePing.h"

#include <QString>
#include <functional>

class DesktopShell;
class Dialogs;
class EngineSlotSource;

// The window's two web links and the publisher shown on the second; an empty address opens nothing.
struct FormLinks
{
    QString tutorialPage;  // lbl5
    QString publisherName; // pnl1, with the address
    QString publisherUrl;  // pnl1
};

// What the main window takes from outside; main() wires the real pieces, tests their stand-ins.
struct FormEnvironment
{
    EngineSlotSource *engineSlots = nullptr; // the window's one engine slot, claimed for each run
    Dialogs *dialogs = nullptr;
    DesktopShell *shell = nullptr;
    QString appDir;                            // program folder, with its trailing "/"
    std::function<QString()> appVersion;       // GetAppVersion
    std::function<QString()> browserUserAgent; // GetBrowserUserAgent
    // Where Config.ini and ADSCode.html live (ProgramFiles), each with its trailing "/"; empty
    // stands for appDir.
    QString configDir;
    QString adDir;
    FormLinks links;
    // The services started at the first display: where they go (the build's addresses unless set
    // otherwise; an empty one sends nothing) and how the update check hands off and ends the
    // process. The window hands over its version, browser identity, folder, question and timer.
    UsagePingSettings usagePing;
    UpdateCheckContext updateCheck;
    // Starts a body on a background thread that nobody waits for.
    std::function<void(std::function<void()>)> startThread = CreateAnonymousThread;
};
