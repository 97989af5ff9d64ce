// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/style/helper/FolderTreeInterceptor.h"

#include <QDir>
#include <QFileInfo>

void FolderTreeInterceptor::setRoot(const QString &folder)
{
    const std::lock_guard lock(m_mutex);
    m_root = QFileInfo(folder).canonicalFilePath();
}

void FolderTreeInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    QString root;
    {
        const std::lock_guard lock(m_mutex);
        root = m_root;
    }
    if (!isInside(info.requestUrl(), root))
        info.block(true);
}

bool FolderTreeInterceptor::isInside(const QUrl &url, const QString &root)
{
    if (root.isEmpty() || !url.isLocalFile())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return !path.isEmpty() && path.startsWith(prefix) && QFileInfo(path).isFile();
}
