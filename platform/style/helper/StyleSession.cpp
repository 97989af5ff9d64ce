// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/style/helper/StyleSession.h"

#include "platform/style/FolderTree.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <utility>

namespace {

// Hides the whole page before it is parsed. Its elements still get their computed style, asked for one
// by one by the walk, but nothing is laid out or painted: laying out a long page cost more than all the
// rest of the pre-pass. An adopted sheet comes after the page's own ones in the cascade.
const QString HidePageScript =
    QStringLiteral("var sheet = new CSSStyleSheet(); sheet.replaceSync('html { display: none !important }');"
                   "document.adoptedStyleSheets = [sheet];");

// The pictures the page shows, as the browser resolved their addresses.
const QString ImageUrlsScript = QStringLiteral("Array.from(document.images, function (i) { return i.src; })");

// Follows no navigation but the one it was asked for: a refresh or a frame cannot take it elsewhere.
class OnePageOnly : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    QUrl allowed;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return isMainFrame && url == allowed;
    }
};

QString readResource(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

StyleSession::StyleSession(QObject *parent)
    : QObject(parent), m_profile(new QWebEngineProfile(this)),
      m_walkScript(readResource(QStringLiteral(":/style/ComputedStyleWalk.js")))
{
    // Off the record (no name): nothing of a page is kept on disk.
    m_profile->setUrlRequestInterceptor(&m_interceptor);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_page = new OnePageOnly(m_profile, this);
    QWebEngineSettings *settings = m_page->settings();
    // The page's own scripts never run; ours run in a world of their own, which this does not stop.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    QWebEngineScript hide;
    hide.setName(QStringLiteral("hide"));
    hide.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hide.setWorldId(QWebEngineScript::ApplicationWorld);
    hide.setSourceCode(HidePageScript);
    m_page->scripts().insert(hide);
    connect(m_page, &QWebEnginePage::loadFinished, this, &StyleSession::loaded);
}

StyleSession::~StyleSession()
{
    // The page goes before its profile.
    delete m_page;
}

void StyleSession::style(const Request &request, Done done)
{
    m_request = request;
    m_done = std::move(done);
    if (m_walkScript.isEmpty()) {
        finish(QStringLiteral("the walk script is missing"));
        return;
    }
    const QFileInfo page(request.page);
    if (!page.isFile()) {
        finish(QStringLiteral("no such page"));
        return;
    }
    m_interceptor.setRoot(page.absolutePath());
    m_page->settings()->setDefaultTextEncoding(
        request.charset.isEmpty() ? QStringLiteral("UTF-8") : QString::fromLatin1(request.charset));
    const QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    static_cast<OnePageOnly *>(m_page)->allowed = url;
    m_page->load(url);
}

void StyleSession::loaded(bool ok)
{
    if (!m_done)
        return;
    if (!ok) {
        finish(QStringLiteral("the browser engine could not load the page"));
        return;
    }
    m_page->runJavaScript(ImageUrlsScript, QWebEngineScript::ApplicationWorld,
                          [this](const QVariant &urls) { walk(urls); });
}

void StyleSession::walk(const QVariant &imageUrls)
{
    // Only pictures inside the page's folder tree go into the document, each by its absolute address.
    const QString root = QFileInfo(m_request.page).absolutePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QJsonObject images;
    for (const QVariant &value : imageUrls.toList()) {
        const QUrl url(value.toString());
        if (FolderTree::isInside(url, canonicalRoot))
            images.insert(value.toString(),
                          QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).canonicalFilePath())
                              .toString(QUrl::FullyEncoded));
    }
    const QJsonObject options{
        {QStringLiteral("images"), images},
        {QStringLiteral("defaultFamily"), m_page->settings()->fontFamily(QWebEngineSettings::StandardFont)}};
    const QString call = m_walkScript + QStringLiteral("(") +
                         QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact)) +
                         QStringLiteral(")");
    m_page->runJavaScript(call, QWebEngineScript::ApplicationWorld,
                          [this](const QVariant &html) { write(html); });
}

void StyleSession::write(const QVariant &html)
{
    if (html.typeId() != QMetaType::QString) {
        finish(QStringLiteral("the walk over the page failed"));
        return;
    }
    QFile output(m_request.outputFile);
    const QByteArray bytes = html.toString().toUtf8();
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly) || output.write(bytes) != bytes.size() ||
        !output.flush()) {
        finish(QStringLiteral("cannot write the styled page"));
        return;
    }
    finish({});
}

void StyleSession::finish(const QString &error)
{
    std::exchange(m_done, nullptr)(error);
}
