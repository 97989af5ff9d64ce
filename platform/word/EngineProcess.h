// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/EngineIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <sys/types.h>

// The engine's processes as the operating system sees them.
namespace EngineProcess {

// Starts program detached (reparented away from us, so never our zombie) with its standard streams on
// /dev/null and the umask 077, so that nothing it creates (its pipe's socket, its profile) is open to
// other users; returns its process id. Throws WordError when it cannot be started.
pid_t startDetached(const QString &program, const QStringList &arguments, const QString &workingDir);

// True while the process exists and is not a zombie.
bool isRunning(pid_t pid);

// The running (non-zombie) processes whose command line carries the identity's marker.
QList<pid_t> find(const EngineIdentity &identity);

// Waits up to grace for the identity's processes to end by themselves, then kills the rest (SIGKILL) and
// waits briefly for them to go. True when none is left; then a socket a killed engine left behind at
// the identity's pipe is removed too.
bool endAll(const EngineIdentity &identity, std::chrono::milliseconds grace);

} // namespace EngineProcess
