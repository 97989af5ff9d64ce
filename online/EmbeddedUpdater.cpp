// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/EmbeddedUpdater.h"

#include <QFile>

namespace EmbeddedUpdater {

std::optional<QByteArray> read()
{
    // The ":/" prefix makes this a Qt resource path, so the bytes are read from the program
    // itself.
    QFile resource(QString::fromLatin1(ResourcePath));
    // A resource that cannot be opened counts as absent and yields nullopt.
    if (!resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    return resource.readAll();
}

} // namespace EmbeddedUpdater
