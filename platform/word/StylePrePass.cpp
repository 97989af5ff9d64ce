// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/StylePrePass.h"

#include "platform/style/StyleFallbackNotice.h"
#include "platform/word/WordError.h"

StylePrePass::StylePrePass(PageStyler *styler, const QString &page, const QByteArray &charset,
                           const PageStyler::StillWanted &engineRunning)
{
    // With no styler, m_styledPath stays empty, so applied() is false and the page is read as it
    // is.
    if (!styler)
        return;
    // QTemporaryDir makes its folder for this user alone (mode 0700).
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        StyleFallbackNotice::report(page, QStringLiteral("no temporary folder"));
        return;
    }
    const QString styled = folder->filePath(QStringLiteral("page.html"));
    // An abandoned styler turns into a WordError for the caller; any other StyleError falls back
    // to the unstyled page.
    try {
        styler->style(page, charset, styled, engineRunning);
    } catch (const StyleAbandoned &abandoned) {
        throw WordError(std::string("InsertFile failed: ") + abandoned.what());
    } catch (const StyleError &error) {
        StyleFallbackNotice::report(page, QString::fromStdString(error.what()));
        return;
    }
    // The folder is kept only on success. On every fallback path it is destroyed, along with
    // whatever the styler wrote.
    m_folder = std::move(folder);
    m_styledPath = styled;
}
