// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/style/FolderTree.h"

#include <QFileInfo>

bool FolderTree::isInside(const QUrl &url, const QString &root)
{
    if (root.isEmpty() || !url.isLocalFile())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // The trailing slash keeps root "/a/b" from matching "/a/bc/x". canonicalFilePath is empty for
    // a missing file, and isFile excludes folders.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return !path.isEmpty() && path.startsWith(prefix) && QFileInfo(path).isFile();
}
