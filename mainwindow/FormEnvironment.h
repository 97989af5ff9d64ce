// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <functional>

class DesktopShell;
class Dialogs;
class WordEngine;
class WordProcesses;

// What the main window takes from outside; main() wires the real pieces, tests their stand-ins.
struct FormEnvironment
{
    WordEngine *engine = nullptr;
    WordProcesses *engineProcesses = nullptr; // what the watchdog ends
    Dialogs *dialogs = nullptr;
    DesktopShell *shell = nullptr;
    QString appDir;                            // program folder, with its trailing "/"
    std::function<QString()> appVersion;       // GetAppVersion
    std::function<QString()> browserUserAgent; // GetBrowserUserAgent
};
