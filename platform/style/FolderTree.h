// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <QUrl>

// A page's own folder tree: the only local files a page may bring into its document.
namespace FolderTree {

// Whether the URL names an existing file inside the tree rooted at root (a canonical path), links resolved.
bool isInside(const QUrl &url, const QString &root);

} // namespace FolderTree
