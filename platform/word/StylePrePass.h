// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/style/PageStyler.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The step before a page is inserted: the page written again with its computed look, in a private
// temporary folder of ours, which lives as long as this object. A page the styler cannot handle is read
// as it is (StyleFallbackNotice hears of it); a styler abandoned because the engine was ended throws
// WordError, like the insertion that would have followed.
class StylePrePass
{
public:
    // styler may be null: no pre-pass. charset: the page's character set when it declares none.
    StylePrePass(PageStyler *styler, const QString &page, const QByteArray &charset,
                 const PageStyler::StillWanted &engineRunning);

    bool applied() const { return !m_styledPath.isEmpty(); }
    // The styled copy; empty when the pre-pass was not applied.
    QString styledPath() const { return m_styledPath; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_styledPath;
};
