// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/DocumentAside.h"

#include "conversion/SavedDocument.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hidden, so that a folder left by a crash does not pass for a document folder of the user's.
const QString kFolderPrefix = QStringLiteral(".quillmaker-save");

// Compares seconds first and nanoseconds only on a tie; an equal time counts as not before.
bool notBefore(const timespec &time, const timespec &reference)
{
    return time.tv_sec > reference.tv_sec ||
           (time.tv_sec == reference.tv_sec && time.tv_nsec >= reference.tv_nsec);
}

} // namespace

DocumentAside::DocumentAside(QString finalPath) : m_finalPath(std::move(finalPath))
{
    const QFileInfo info(m_finalPath);
    m_folder = SafeFile::makePrivateTempDir(info.absolutePath(), kFolderPrefix);
    m_path = m_folder + QLatin1Char('/') + info.fileName();
    // If lstat fails, m_made stays zero and the time test then rejects no file.
    struct stat status = {};
    if (::lstat(QFile::encodeName(m_folder).constData(), &status) == 0)
        m_made = status.st_mtim;
}

// After a successful move m_path is gone, so unlink fails without harm and rmdir removes the
// emptied folder. If a link was left there, unlink removes the link, not its target.
DocumentAside::~DocumentAside()
{
    ::unlink(QFile::encodeName(m_path).constData());
    ::rmdir(QFile::encodeName(m_folder).constData());
}

bool DocumentAside::holdsSavedDocument(DocumentFormat format) const
{
    struct stat status = {};
    // lstat, not stat, so a link left in the folder is reported as what it is and fails the
    // regular-file test.
    if (::lstat(QFile::encodeName(m_path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // A zero-length file never counts, even when its time and format check would pass.
    return status.st_size > 0 && notBefore(status.st_mtim, m_made) && isSavedDocument(m_path, format);
}

void DocumentAside::moveToFinalName()
{
    // Both paths lie on one file system, so the rename replaces the final entry in one step.
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_finalPath).constData()) != 0)
        throw SafeFileError(m_finalPath, QString::fromLocal8Bit(std::strerror(errno)));
}
