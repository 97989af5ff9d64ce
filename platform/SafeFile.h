// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <sys/types.h>

// A file could not be written; what() names the path and the reason.
class SafeFileError : public std::runtime_error
{
public:
    SafeFileError(const QString &path, const QString &reason);
    // Why it failed, without the path.
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Writes that never follow a symbolic link, so that nobody who can plant a link in a folder we write to
// can redirect our bytes to a file of their choosing.
namespace SafeFile {

struct WriteOptions
{
    // Permissions of a file that does not exist yet (the umask applies); a replaced file keeps its own.
    mode_t newFileMode = 0666;
    // Permission bits added either way, for a program that must stay runnable.
    mode_t addedMode = 0;
    // When the folder refuses new files but the file itself is writable, rewrite it in place instead
    // (still never through a link).
    bool directWriteFallback = false;
};

// Replaces baseDir/relativePath whole: the bytes go into a new file made exclusively beside it, which is
// then renamed over it, so a failed write leaves the earlier file whole and a link put in its place is
// replaced rather than followed. Refuses a target that is a symbolic link or no regular file, and a
// folder below baseDir that is a link (baseDir itself is taken as given). Throws SafeFileError.
void replace(const QString &baseDir, const QString &relativePath, const QByteArray &bytes,
             const WriteOptions &options = {});

// replace() for a path whose own folder is the intended one.
void replaceFile(const QString &path, const QByteArray &bytes, const WriteOptions &options = {});

// Creates dir/name, which must not exist yet, without following a link (O_EXCL | O_NOFOLLOW).
// Throws SafeFileError.
void createNew(const QString &dir, const QString &name, const QByteArray &bytes, mode_t mode);

// A new, empty folder only this user can enter (0700) in parentDir (empty: the system's temporary
// folder), named prefix and a random part; its absolute path. Throws SafeFileError.
QString makePrivateTempDir(const QString &parentDir, const QString &prefix);

} // namespace SafeFile
