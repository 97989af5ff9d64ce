// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/SavedDocument.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace {

// A format value outside the switch falls through to an empty signature, which makes
// isSavedDocument answer false.
QByteArray signatureOf(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::Word97:
        return QByteArray::fromHex("D0CF11E0A1B11AE1");
    case DocumentFormat::Word2007:
        return QByteArray::fromHex("504B0304");
    }
    return {};
}

} // namespace

bool isSavedDocument(const QString &path, DocumentFormat format)
{
    const QByteArray signature = signatureOf(format);
    QFile file(path);
    // A missing path, a directory, or a file that cannot be opened for reading never counts as a
    // saved document.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than its signature reads fewer bytes, so the comparison fails and an empty
    // file is rejected.
    return !signature.isEmpty() && file.read(signature.size()) == signature;
}
