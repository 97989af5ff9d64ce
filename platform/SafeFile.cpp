// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Owns one file descriptor and closes it when destroyed, with -1 meaning none; copying is
// forbidden so each descriptor has a single owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    // Swaps rather than closes, so the descriptor held before moves into `other` and is closed
    // when `other` is destroyed; in openParent the previous folder closes as `next` leaves scope.
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // Closes now, so that a failing close (a full disk reported late) counts.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        // A descriptor already released counts as closed; otherwise the result of ::close decides.
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw SafeFileError(path, reason);
}

[[noreturn]] void failErrno(const QString &path, int error)
{
    // The system's text for the errno value becomes the reason.
    fail(path, QString::fromLocal8Bit(std::strerror(error)));
}

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

// The folder that holds the last component, opened from baseDir without following a link below it.
Descriptor openParent(const QString &baseDir, const QStringList &components, const QString &path)
{
    // baseDir is opened with a plain open, so any links within baseDir itself are followed.
    Descriptor dir(::open(encoded(baseDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isValid())
        failErrno(path, errno);
    // Stops one short of the end, because the last component names the file, not a folder: for
    // "a/b/c.txt" it opens "a", then "b".
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const QString &component = components.at(i);
        // Empty components (from "a//b" or a leading slash) and "." leave the current folder
        // unchanged.
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String(".."))
            fail(path, QStringLiteral("the path leaves its folder"));
        Descriptor next(::openat(dir.get(), encoded(component).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A component that is a plain file fails with ENOTDIR; mapping it to ELOOP gives it the
        // same reason as a link.
        if (!next.isValid())
            failErrno(path, errno == ENOTDIR ? ELOOP : errno);
        dir = std::move(next);
    }
    return dir;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        // An interrupted write is retried; a write of zero bytes counts as failure, so the loop
        // cannot spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

QByteArray temporaryName(const QByteArray &name)
{
    // For "page.html" this gives ".page.html.", a random 64-bit number in base 36, then ".new": a
    // hidden name beside the target in the same folder.
    return '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".new";
}

// Rewrites an existing regular file in place; O_NOFOLLOW refuses a link put there meanwhile.
void writeInPlace(int dir, const QByteArray &name, const QByteArray &bytes, const QString &path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO before fstat rejects it. O_TRUNC empties
    // the file at open, so a write failing later leaves it shortened, unlike the rename path.
    Descriptor file(
        ::openat(dir, name.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        failErrno(path, errno);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        fail(path, QStringLiteral("not a regular file"));
    // The result of close is checked because it can report a write error late.
    if (!writeAll(file.get(), bytes) || !file.close())
        failErrno(path, errno);
}

} // namespace

// what() reads, for example, Cannot write "/x/out.txt": followed by the reason, while reason()
// keeps only the part after the colon.
SafeFileError::SafeFileError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason).toStdString()),
      m_reason(reason)
{
}

namespace SafeFile {

void replace(const QString &baseDir, const QString &relativePath, const QByteArray &bytes,
             const WriteOptions &options)
{
    const QString path = QDir(baseDir).filePath(relativePath);
    const QStringList components = relativePath.split(QLatin1Char('/'));
    const QString &last = components.last();
    // A path ending in '/' leaves an empty last component, so it names no file.
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        fail(path, QStringLiteral("no file name"));
    const Descriptor dir = openParent(baseDir, components, path);
    const QByteArray name = encoded(last);

    struct stat existing = {};
    // AT_SYMLINK_NOFOLLOW makes a link show up as a link rather than as its target. ENOENT means a
    // new file is being made; any other failure aborts.
    const bool exists = ::fstatat(dir.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        failErrno(path, errno);
    if (exists && S_ISLNK(existing.st_mode))
        fail(path, QStringLiteral("it is a symbolic link"));
    if (exists && !S_ISREG(existing.st_mode))
        fail(path, QStringLiteral("not a regular file"));

    QByteArray temporary;
    Descriptor file;
    // Tries up to 16 random names. Only EEXIST is retried; any other error breaks out with errno
    // intact for the check below.
    for (int attempt = 0; attempt < 16 && !file.isValid(); ++attempt) {
        temporary = temporaryName(name);
        file = Descriptor(::openat(dir.get(), temporary.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   exists ? 0600 : options.newFileMode));
        if (!file.isValid() && errno != EEXIST)
            break;
    }
    if (!file.isValid()) {
        const int error = errno;
        // In-place writing is used only when replacing a file that exists, and only when the
        // folder refuses the new file for a permission or read-only reason.
        if (exists && options.directWriteFallback && (error == EACCES || error == EPERM || error == EROFS))
            return writeInPlace(dir.get(), name, bytes, path);
        failErrno(path, error);
    }

    // A new file's permissions are what the umask left of newFileMode.
    struct stat created = existing;
    // For an existing file, `created` is a copy of `existing`, so the old file's permission bits
    // carry over.
    if (!exists && ::fstat(file.get(), &created) != 0)
        failErrno(path, errno);
    const mode_t mode = created.st_mode & 07777;
    // With newFileMode 0666 and umask 022 the file gets 0644, and addedMode 0111 makes it 0755.
    // fsync runs before the rename so the new name never points at bytes not yet on disk.
    const bool written = writeAll(file.get(), bytes) && ::fchmod(file.get(), mode | options.addedMode) == 0 &&
                         ::fsync(file.get()) == 0;
    // errno is saved now because close and rename overwrite it.
    const int error = errno;
    // close is evaluated first, so the descriptor is closed even after a failed write. The rename
    // runs only when both the write and the close succeeded.
    if (!file.close() || !written ||
        ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0) {
        // If writing failed, the saved write-stage error is reported; otherwise the error from
        // close or rename is. The temporary file is removed either way.
        const int reported = written ? errno : error;
        ::unlinkat(dir.get(), temporary.constData(), 0);
        failErrno(path, reported);
    }
}

void replaceFile(const QString &path, const QByteArray &bytes, const WriteOptions &options)
{
    const QFileInfo info(path);
    // "/tmp/x/out.txt" becomes baseDir "/tmp/x" and relativePath "out.txt", so no folder is walked
    // and the file's own folder is taken as given.
    replace(info.absolutePath(), info.fileName(), bytes, options);
}

void createNew(const QString &dir, const QString &name, const QByteArray &bytes, mode_t mode)
{
    const QString path = QDir(dir).filePath(name);
    // The whole path is opened at once, so O_EXCL and O_NOFOLLOW guard only the last component;
    // folders in dir are resolved as usual. The mode passes through the umask.
    Descriptor file(
        ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.isValid())
        failErrno(path, errno);
    if (!writeAll(file.get(), bytes) || !file.close()) {
        // errno is saved before unlink can change it; the partly written file is removed so the
        // name is free again.
        const int error = errno;
        ::unlink(encoded(path).constData());
        failErrno(path, error);
    }
}

QString makePrivateTempDir(const QString &parentDir, const QString &prefix)
{
    // A relative parentDir is made absolute, so the returned path is always absolute.
    const QString parent = parentDir.isEmpty() ? QDir::tempPath() : QFileInfo(parentDir).absoluteFilePath();
    QByteArray pattern = encoded(parent + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder as 0700, so `pattern`
    // itself becomes the result.
    if (!::mkdtemp(pattern.data()))
        failErrno(QFile::decodeName(pattern), errno);
    return QFile::decodeName(pattern);
}

} // namespace SafeFile
