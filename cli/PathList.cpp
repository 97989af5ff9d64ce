// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/PathList.h"

#include <QFile>
#include <QIODevice>

QStringList PathList::read(QIODevice &in, bool nulSeparated)
{
    QStringList paths;
    const QByteArray bytes = in.readAll();
    // For example, "a\nb\n" splits into "a", "b" and a trailing "". The empty entry, like any
    // blank line, is dropped below.
    for (const QByteArray &entry : bytes.split(nulSeparated ? '\0' : '\n')) {
        if (!entry.isEmpty())
            paths.append(QFile::decodeName(entry));
    }
    return paths;
}
