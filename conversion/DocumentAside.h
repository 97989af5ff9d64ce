// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"

#include <QString>
#include <ctime>

// Where the engine saves a job's document before it takes its final name. The engine's save opens the
// path it is given and follows a link there, and a document already at the final name says nothing
// about this job's save. So the engine saves into a new folder only this user can enter, made inside
// the output folder (same file system, so the move is one rename); the document counts when it is there
// and was made after the folder; then it is renamed over the final name, which replaces whatever entry
// is there (an earlier document, a link, never followed) or leaves it whole when the move fails.
class DocumentAside
{
public:
    // Makes the folder beside finalPath. Throws SafeFileError when it cannot be made.
    explicit DocumentAside(QString finalPath);
    // Removes the folder and what is left in it (a save that did not count).
    ~DocumentAside();
    DocumentAside(const DocumentAside &) = delete;
    DocumentAside &operator=(const DocumentAside &) = delete;

    // Where the engine saves: the final name in the private folder.
    QString path() const { return m_path; }

    // Whether the engine saved a document of the format there during this job: a regular file (not a
    // link), made after the folder, that passes isSavedDocument.
    bool holdsSavedDocument(DocumentFormat format) const;

    // Renames the document over the final name. Throws SafeFileError when it cannot.
    void moveToFinalName();

private:
    QString m_finalPath;
    QString m_folder;
    QString m_path;
    timespec m_made{};
};
