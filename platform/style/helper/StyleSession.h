// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/style/helper/FolderTreeInterceptor.h"

#include <QObject>
#include <QString>
#include <functional>

class QWebEngineProfile;
class QWebEnginePage;

// One browser page, reused for every request: loads a page with its scripts off and nothing but its own
// folder tree readable, then writes it again with its computed look inline (ComputedStyleWalk.js).
class StyleSession : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString page;
        QByteArray charset; // the page's character set when it declares none; empty: UTF-8
        QString outputFile;
    };
    // Called once per request with an empty text on success, else the reason.
    using Done = std::function<void(const QString &error)>;

    explicit StyleSession(QObject *parent = nullptr);
    ~StyleSession() override;

    // One request at a time: the next comes after the previous one's done.
    void style(const Request &request, Done done);

private:
    void loaded(bool ok);
    void walk(const QVariant &imageUrls);
    void write(const QVariant &html);
    void finish(const QString &error);

    FolderTreeInterceptor m_interceptor;
    QWebEngineProfile *m_profile;
    QWebEnginePage *m_page;
    Request m_request;
    Done m_done;
    QString m_walkScript;
};
