// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The local socket behind an engine pipe name, as the office runtime places it: in /tmp (or /var/tmp
// when /tmp is not writable), named OSL_PIPE_<uid>_<pipe name>. The runtime only reads its own setting
// for that folder (OSL_SOCKET_PATH) when neither is writable, but it takes the name as a path: our pipe
// names are "<folder>/<socket>", so the socket lies in a folder /tmp/OSL_PIPE_<uid>_<folder> that we
// make with mode 0700. No other user can bind a socket of that name first, nor connect to ours,
// whatever the umask the engine runs with. Whatever lies at the folder's or the socket's name is
// checked before anything is sent to it.
namespace PipeSocket {

enum class State {
    Absent,  // nothing at the name (or no folder yet)
    Ours,    // a socket owned by this user, in our private folder
    Foreign, // anything else: another user's folder or socket, a file, a link, a folder open to others
};

QString path(const QString &pipeName);
// The private folder the socket lies in.
QString folder(const QString &pipeName);

// What lies at the pipe's folder and socket paths, neither followed (lstat).
State check(const QString &pipeName);

// Makes the pipe's folder with mode 0700 unless it is there already as ours; false when something not
// ours, or a folder open to others, holds its name.
bool makeFolder(const QString &pipeName);

// Removes our own socket left behind by an engine that was killed; anything else there stays.
void removeStale(const QString &pipeName);

// Removes the pipe's folder when it is ours and empty.
void removeFolder(const QString &pipeName);

} // namespace PipeSocket
