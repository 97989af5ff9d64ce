// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "updater/UpdaterEnvironment.h"

#include <QString>

// The script .delme.sh that removes the updater once it has ended, starts the updated program and
// removes itself and its folder; run by /bin/sh in a session of its own. It lives in a new private
// folder, so nobody else can put a link or a script of their own in its place.
namespace SelfRemovalScript {

inline constexpr char FileName[] = ".delme.sh";
inline constexpr char Shell[] = "/bin/sh";
inline constexpr char NewSession[] = "/usr/bin/setsid";
// The deletion of the updater is tried this often, SecondsBetweenTries apart, before the script
// gives up on it: a file that cannot be deleted must not keep a hidden shell spinning for ever.
inline constexpr int MaxTries = 600;
inline constexpr char SecondsBetweenTries[] = "0.1";

// `text` between single quotes, so that the shell takes every character of it as it is.
QString shellQuoted(const QString &text);

// The script's text. `programName` is the list's RunFile name as found: it is trimmed, and the
// line that starts it is left out when the name is not accepted (UpdaterNames). `scriptPath` is the
// script's own absolute path; the script removes it and then its folder.
QString text(const QString &executablePath, const QString &updaterDir, const QString &programName,
             const QString &scriptPath);

// closeme without the window: writes the script into a new private folder (in
// environment.scriptParentDir) and starts it by its absolute path in environment.workingDir. Throws
// UpdateWriteError when the script cannot be written; then nothing is started.
void start(const UpdaterEnvironment &environment, const QString &executablePath, const QString &updaterDir,
           const QString &programName);

} // namespace SelfRemovalScript
