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

// The image name the engine runs under; its processes are told apart from other engines' by the
// identity's private profile, a whole argument of their command line.
inline constexpr char ImageName[] = "soffice.bin";

// A process startDetached() started.
struct Started
{
    pid_t pid = 0;
    // Its process group when that is not ours (the start puts it in a session of its own); else 0.
    pid_t group = 0;
};

// Starts program detached (reparented away from us, so never our zombie) with its standard streams on
// /dev/null. It keeps our umask, so what it saves is as open as what the user saves elsewhere; its pipe
// lies in a private folder (PipeSocket). Throws WordError when it cannot be started.
Started startDetached(const QString &program, const QStringList &arguments, const QString &workingDir);

// Ends a started process that never answered: SIGKILL to its group and to itself, by id, whatever its
// name; then waits briefly for it to go and removes the socket it may have left at the identity's pipe,
// and the pipe's folder. True when it is gone.
bool endStarted(const Started &started, const EngineIdentity &identity);

// True while the process exists and is not a zombie.
bool isRunning(pid_t pid);

// The running (non-zombie) engine processes whose command line carries the identity's marker.
QList<pid_t> find(const EngineIdentity &identity);

// Sends SIGKILL to every process find() gives, passing over any that cannot be ended, and returns at
// once. The outcome of the last attempt; false when none was found.
bool kill(const EngineIdentity &identity);

// Waits up to grace for the identity's processes to end by themselves, then kills the rest (SIGKILL) and
// waits briefly for them to go. True when none is left; then a socket a killed engine left behind at
// the identity's pipe is removed too, and the pipe's folder.
bool endAll(const EngineIdentity &identity, std::chrono::milliseconds grace);

} // namespace EngineProcess
