// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "BuildSettings.h"
#include "platform/CodePage.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <thread>

// What the updater depends on outside itself. The defaults are the production ones.
struct UpdaterEnvironment
{
    // "http://host[:port]"; empty sends nothing.
    QString server = QString::fromUtf8(BuildSettings::UpdateServer);
    // The publisher's Ed25519 key, 64 hex digits; without one no file is written.
    QString publicKey = QString::fromLatin1(BuildSettings::UpdatePublicKey);
    // The code set the program's own text goes through.
    QByteArray codeSet = CodePage::systemCodeSet();
    // The running updater's program file; empty: this process's own.
    QString executablePath;
    // The folder the self-removal script runs in, so the program it starts inherits it; empty: the current
    // directory.
    QString workingDir;
    // Where the script's own private folder is made; empty: the system's temporary folder.
    QString scriptParentDir;
    // The longest silence while the list arrives; the files have no such bound.
    std::chrono::milliseconds listReadTimeout{30000};
    std::chrono::milliseconds fileReadTimeout{0};
    // The pause after each entry.
    std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds duration) {
        std::this_thread::sleep_for(duration);
    };
    // Starts a program detached; an empty working directory keeps the current one.
    std::function<void(const QString &program, const QStringList &arguments, const QString &folder)>
        startDetached = [](const QString &program, const QStringList &arguments, const QString &folder) {
            QProcess::startDetached(program, arguments, folder);
        };
};
