// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/FileListFill.h"

#include "run/FileListModel.h"
#include "run/SizeText.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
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

// A folder's entries as a file manager shows them: files and subfolders mixed, by name, letter case
// ignored and digit runs compared as numbers, in the user's language. The C locale has no such
// collation, so it falls back to English.
QFileInfoList entriesByName(const QString &folder)
{
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(entries.begin(), entries.end(), [&collator](const QFileInfo &a, const QFileInfo &b) {
        const int order = collator.compare(a.fileName(), b.fileName());
        // Names equal to the collator (case only) still get one fixed order.
        return order != 0 ? order < 0 : a.fileName() < b.fileName();
    });
    return entries;
}

void scan(FileListModel &model, const QString &folderText, const QString &decimalPoint,
          QSet<FolderId> &visited)
{
    const QString folder = FileListFill::withTrailingSeparator(folderText.trimmed());
    FolderId id;
    if (!folderId(folder, id) || visited.contains(id))
        return;
    visited.insert(id);

    for (const QFileInfo &entry : entriesByName(folder)) {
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
