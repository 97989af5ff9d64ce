// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

class FileListModel;

// The two ways rows enter the file list, shared by the window and the batch command.
namespace FileListFill {

// Add-files route: one row for a chosen file, named with its extension, whatever the extension.
// A file that cannot be read is listed all the same (size 0.00); its job reports it missing.
void addChosenFile(FileListModel &model, const QString &path, const QString &decimalPoint);

// Folder route (AddFolderFiles): appends, depth first with each folder's entries in name order
// (files and subfolders mixed, as a file manager sorts them), every file of the tree
// whose extension is .html or .htm in any letter case and whose name holds no "~$". The name
// column drops the lower-case extension. Folder links are followed, but a folder already visited
// in this scan (same device and inode) is not entered again, so a link back to an enclosing
// folder cannot make the scan loop. A missing or unreadable folder adds nothing.
void addFolderFiles(FileListModel &model, const QString &folder, const QString &decimalPoint);

// The folder picker's result rule: a trailing "/" is appended unless the path already ends with
// one (the root "/" stays "/").
QString withTrailingSeparator(const QString &folder);

} // namespace FileListFill
