// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/PipeSocket.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lstatOf(const QString &pipeName, struct stat &status)
{
    return ::lstat(QFile::encodeName(PipeSocket::path(pipeName)).constData(), &status) == 0;
}

} // namespace

namespace PipeSocket {

QString path(const QString &pipeName)
{
    const char *folder = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(QLatin1String(folder)).arg(::getuid()).arg(pipeName);
}

State check(const QString &pipeName)
{
    struct stat status = {};
    if (!lstatOf(pipeName, status))
        return errno == ENOENT ? State::Absent : State::Foreign;
    return S_ISSOCK(status.st_mode) && status.st_uid == ::getuid() ? State::Ours : State::Foreign;
}

void removeStale(const QString &pipeName)
{
    if (check(pipeName) == State::Ours)
        ::unlink(QFile::encodeName(path(pipeName)).constData());
}

} // namespace PipeSocket
