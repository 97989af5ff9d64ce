// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The update server's folder: the version file for the check, the list for the updater.
namespace UpdateServer {

inline constexpr char VersionFilePath[] = "/quillmaker/LastVer.ini";
inline constexpr char ListPath[] = "/quillmaker/UpdateList.ini";

// The full address of `path` on the server `base` ("http://host[:port]"); empty when no server is set,
// so that nothing is sent.
inline QString address(const QString &base, const char *path)
{
    if (base.isEmpty())
        return QString();
    QString root = base;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QLatin1String(path);
}

} // namespace UpdateServer
