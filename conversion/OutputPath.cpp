// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/OutputPath.h"

#include "conversion/GetBaseName.h"

// The '/' is added only when the folder is non-empty and lacks one, so an empty folder gives a
// bare file name; folder "out" gives "out/", then GetBaseName's result, then the format's
// extension.
QString OutputPath::forListedName(const QString &folder, const QString &listedName, DocumentFormat format)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + GetBaseName(listedName) + documentExtension(format);
}

QString OutputPath::numbered(const QString &path, int n)
{
    const QString number = QStringLiteral(" (%1)").arg(n);
    // Both document extensions are tried, so the number goes before the one that closes the path,
    // e.g. "x.docx" with n 2 gives "x (2).docx"; any other ending gets " (2)" appended.
    for (const DocumentFormat format : {DocumentFormat::Word2007, DocumentFormat::Word97}) {
        const QString extension = documentExtension(format);
        if (path.endsWith(extension))
            return path.chopped(extension.size()) + number + extension;
    }
    return path + number;
}
