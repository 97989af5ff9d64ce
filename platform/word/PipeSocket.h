// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The local socket behind an engine pipe name, as the office runtime places it: in /tmp (or /var/tmp
// when /tmp is not writable), named OSL_PIPE_<uid>_<pipe name>. The folder is shared with every user,
// so whatever lies at that name is checked before anything is sent to it.
namespace PipeSocket {

enum class State {
    Absent,  // nothing at the name
    Ours,    // a socket owned by this user
    Foreign, // anything else: another user's socket, a file, a link, a folder
};

QString path(const QString &pipeName);

// What lies at the pipe's socket path, the path itself not followed (lstat).
State check(const QString &pipeName);

// Removes our own socket left behind by an engine that was killed; anything else there stays.
void removeStale(const QString &pipeName);

} // namespace PipeSocket
