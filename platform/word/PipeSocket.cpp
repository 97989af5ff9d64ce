// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/PipeSocket.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class FolderState { Absent, Private, Foreign };

FolderState folderState(const QString &pipeName)
{
    struct stat status = {};
    // lstat does not follow links, so a symbolic link at the folder's name counts as Foreign. Any
    // error other than ENOENT also counts as Foreign.
    if (::lstat(QFile::encodeName(PipeSocket::folder(pipeName)).constData(), &status) != 0)
        return errno == ENOENT ? FolderState::Absent : FolderState::Foreign;
    const bool isPrivate =
        S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
    return isPrivate ? FolderState::Private : FolderState::Foreign;
}

} // namespace

namespace PipeSocket {

QString path(const QString &pipeName)
{
    // The root is chosen again on each call, by whether /tmp is writable right now.
    const char *root = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    // For example, uid 1000 and pipe name "qm/slot1" give "/tmp/OSL_PIPE_1000_qm/slot1".
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(QLatin1String(root)).arg(::getuid()).arg(pipeName);
}

QString folder(const QString &pipeName)
{
    return QFileInfo(path(pipeName)).path();
}

State check(const QString &pipeName)
{
    // The socket is examined only inside a private folder; in any other folder it is reported as
    // Absent or Foreign without being looked at.
    switch (folderState(pipeName)) {
    case FolderState::Absent:
        return State::Absent;
    case FolderState::Foreign:
        return State::Foreign;
    case FolderState::Private:
        break;
    }
    struct stat status = {};
    if (::lstat(QFile::encodeName(path(pipeName)).constData(), &status) != 0)
        return errno == ENOENT ? State::Absent : State::Foreign;
    return S_ISSOCK(status.st_mode) && status.st_uid == ::getuid() ? State::Ours : State::Foreign;
}

bool makeFolder(const QString &pipeName)
{
    const QByteArray name = QFile::encodeName(folder(pipeName));
    // If mkdir fails with EEXIST, the code goes on to the final check, so an existing folder
    // passes only if it is already private.
    if (::mkdir(name.constData(), 0700) == 0)
        ::chmod(name.constData(), 0700); // a umask that takes our own bits off would lock us out
    else if (errno != EEXIST)
        return false;
    return folderState(pipeName) == FolderState::Private;
}

void removeStale(const QString &pipeName)
{
    if (check(pipeName) == State::Ours)
        ::unlink(QFile::encodeName(path(pipeName)).constData());
}

void removeFolder(const QString &pipeName)
{
    // rmdir fails, and the failure is ignored, when the folder still holds anything.
    if (folderState(pipeName) == FolderState::Private)
        ::rmdir(QFile::encodeName(folder(pipeName)).constData());
}

} // namespace PipeSocket
