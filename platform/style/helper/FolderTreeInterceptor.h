// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>
#include <mutex>

// Lets the browser engine read only files inside one folder tree: every other request (any network
// scheme, a file outside the tree, or one reached through a link that leads outside it) is blocked.
class FolderTreeInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    // Called before each page: the tree is the page's own folder.
    void setRoot(const QString &folder);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    std::mutex m_mutex;
    QString m_root;
};
