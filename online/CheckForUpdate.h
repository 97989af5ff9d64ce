// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "BuildSettings.h"
#include "online/EmbeddedUpdater.h"
#include "platform/CodePage.h"
#include "platform/WritableFolder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <unistd.h>

// Everything the update check reads or does outside itself. The defaults are the production ones;
// the window fills in the version, the user agent, the program folder, the question and the
// before-exit step.
struct UpdateCheckContext
{
    // "http://host[:port]"; empty sends nothing.
    QString server = QString::fromUtf8(BuildSettings::UpdateServer);
    QString appVersion;
    QString userAgent;
    // AppDir: where Update is written and started from.
    QString programDir;
    // Whether Update may be written into programDir. An installed copy cannot carry out "Yes", so
    // it is never asked; the window passes the decision of ProgramFiles.
    std::function<bool(const QString &folder)> mayWriteProgramFolder = isWritableFolder;
    // The version file is read in this code set.
    QByteArray codeSet = CodePage::systemCodeSet();
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds readTimeout{15000};
    // Called on the check's thread when the versions differ; waits for the answer, true for Yes.
    std::function<bool(const QString &title, const QString &text)> askYesNo;
    // The updater's bytes; nothing when they are missing.
    std::function<std::optional<QByteArray>()> updaterBytes = &EmbeddedUpdater::read;
    // Starts the program detached, with the current directory inherited and no arguments.
    std::function<void(const QString &program)> startDetached = [](const QString &program) {
        QProcess::startDetached(program, {});
    };
    // Called on the check's thread right before the process ends for the hand-off.
    std::function<void()> beforeExit;
    // Ends the process at once, running no clean-up of the window.
    std::function<void(int code)> exitProcess = [](int code) { _exit(code); };
};

enum class UpdateCheckOutcome {
    // Nothing fetched, an empty file, or the same version: nothing shown.
    NoUpdate,
    // The user said No: the process was ended.
    Declined,
    // Update was written and started, then the process was ended.
    HandedOver,
    // Yes, but Update could not be written: the program goes on.
    HandOffFailed,
};

inline constexpr char UpdateQuestionTitle[] = "提示";
inline constexpr char UpdateQuestionText[] = "软件已更新，请下载最新版本！";
// The updater's file name in the program folder.
inline constexpr char UpdaterFileName[] = "Update";

// Without a server, or with a program folder it may not write, checks nothing. Otherwise fetches the
// server's version text (3 attempts) and, when it differs from the running version,
// asks the user and hands over to the updater or ends the program. Never throws. The outcomes that
// end the process return only when exitProcess does.
// The window starts it once, at its first activation, on a thread of its own that nobody waits for:
//   std::thread([context] { CheckForUpdate(context); }).detach();
// with askYesNo showing the box on the main thread (the window stays usable) and waiting here.
UpdateCheckOutcome CheckForUpdate(const UpdateCheckContext &context);
