// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/FileListFill.h"

#include "run/FileListModel.h"
#include "run/SizeText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

namespace {

using FolderId = QPair<quint64, quint64>;

bool folderId(const QString &folder, FolderId &id)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

// Extension as the listing rule sees it: from the last point of the name on, lower case.
QString lowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

void scan(FileListModel &model, const QString &folderText, const QString &decimalPoint,
          QSet<FolderId> &visited)
{
    const QString folder = FileListFill::withTrailingSeparator(folderText.trimmed());
    FolderId id;
    if (!folderId(folder, id) || visited.contains(id))
        return;
    visited.insert(id);

    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        const QString name = entry.fileName();
        if (entry.isDir()) {
            scan(model, folder + name, decimalPoint, visited);
            continue;
        }
        const QString extension = lowerExtension(name);
        if ((extension != QLatin1String(".html") && extension != QLatin1String(".htm")) ||
            name.contains(QLatin1String("~$")))
            continue;
        QString displayName = name;
        displayName.remove(extension, Qt::CaseSensitive);
        model.appendRow(displayName, folder + name, SizeText::forFolderEntry(entry.size(), decimalPoint));
    }
}

} // namespace

void FileListFill::addChosenFile(FileListModel &model, const QString &path, const QString &decimalPoint)
{
    const QFileInfo file(path);
    model.appendRow(file.fileName(), path, SizeText::forChosenFile(file.size(), decimalPoint));
}

void FileListFill::addFolderFiles(FileListModel &model, const QString &folder, const QString &decimalPoint)
{
    QSet<FolderId> visited;
    scan(model, folder, decimalPoint, visited);
}

QString FileListFill::withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
