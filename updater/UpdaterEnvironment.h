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
    // Where the self-removal script is written and run; empty: the current directory.
    QString scriptDir;
    // The longest silence while the list arrives; the files have no such bound.
    std::chrono::milliseconds listReadTimeout{30000};
    std::chrono::milliseconds fileReadTimeout{0};
    // The pause after each entry.
    std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds duration) {
        std::this_thread::sleep_for(duration);
    };
    // Starts a program detached; an empty working directory keeps the current one.
    std::function<void(const QString &program, const QStringList &arguments, const QString &workingDir)>
        startDetached = [](const QString &program, const QStringList &arguments, const QString &workingDir) {
            QProcess::startDetached(program, arguments, workingDir);
        };
};
