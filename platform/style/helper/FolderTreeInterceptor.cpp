// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/style/helper/FolderTreeInterceptor.h"

#include "platform/style/FolderTree.h"

#include <QFileInfo>

void FolderTreeInterceptor::setRoot(const QString &folder)
{
    const std::lock_guard lock(m_mutex);
    // Links are resolved, so the root can be compared with canonical paths; a folder that does not
    // exist gives an empty root.
    m_root = QFileInfo(folder).canonicalFilePath();
}

void FolderTreeInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    QString root;
    {
        // The root is copied under the lock and tested outside it.
        const std::lock_guard lock(m_mutex);
        root = m_root;
    }
    if (!FolderTree::isInside(info.requestUrl(), root))
        info.block(true);
}
