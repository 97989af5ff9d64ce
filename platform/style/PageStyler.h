// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

// The page could not be styled; the caller reads it as it is.
class StyleError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The caller stopped waiting (its job is being ended); nothing was written.
class StyleAbandoned : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Resolves a page's style sheets with a browser engine and writes the page again with its computed look
// in the inline form the office engine's HTML import reads. Nothing outside the page's own folder tree
// is read, and nothing is fetched from the network.
class PageStyler
{
public:
    // Asked now and then while a page is being styled; false abandons it.
    using StillWanted = std::function<bool()>;

    virtual ~PageStyler() = default;
    // Writes the styled copy of page (which declares no character set of its own when charset is given)
    // to outputFile, pictures as absolute file URLs. Throws StyleError when the page cannot be styled and
    // StyleAbandoned when stillWanted answered false. One page at a time per styler.
    virtual void style(const QString &page, const QByteArray &charset, const QString &outputFile,
                       const StillWanted &stillWanted) = 0;
};
