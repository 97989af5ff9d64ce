// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/ProcessList.h"

#include <QByteArrayList>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <limits>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// comm holds at most this many characters of the name (TASK_COMM_LEN - 1).
constexpr qsizetype CommLength = 15;

// Reads until end of file rather than trusting a file size; a read interrupted by a signal is
// retried.
std::optional<QByteArray> readFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, got);
        } else if (got == 0 || errno != EINTR) {
            ::close(fd);
            // A read error other than EINTR discards what was read so far.
            return got == 0 ? std::optional(bytes) : std::nullopt;
        }
    }
}

std::optional<QByteArray> readLink(const QByteArray &path)
{
    char buffer[PATH_MAX];
    // readlink does not add a terminating zero, so only length bytes are taken; a link that cannot
    // be read, such as another user's exe, gives nullopt.
    const ssize_t length = ::readlink(path.constData(), buffer, sizeof buffer);
    if (length <= 0)
        return std::nullopt;
    QByteArray target(buffer, length);
    // An executable replaced since the start (e.g. by a package upgrade) still counts by its name.
    static const QByteArray deleted(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

QByteArray baseName(const QByteArray &path)
{
    // With no slash lastIndexOf gives -1 and the whole path is kept: "/usr/bin/foo" gives "foo",
    // "foo" stays "foo".
    return path.mid(path.lastIndexOf('/') + 1);
}

// Only ASCII letters change, as the image names are compared on the platform this stands in for.
QString asciiUpper(const QString &text)
{
    // Other letters stay as they are: "straße" becomes "STRAßE".
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

bool sameName(const QByteArray &name, const QString &upperTarget)
{
    // The name is decoded as a file name, then compared with the already upper-cased target.
    return asciiUpper(QFile::decodeName(name)) == upperTarget;
}

// State letter from /proc/<pid>/stat, "pid (comm) S ..."; comm may itself hold ")" and blanks.
bool isLiving(const QByteArray &stat)
{
    // The last ")" ends comm: in "42 (a) b) S 1" it is the one after b, and the state letter S
    // sits two places further.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return false;
    const char state = stat.at(close + 2);
    // Z is a zombie; X and x mark a dead process.
    return state != 'Z' && state != 'X' && state != 'x';
}

QByteArrayList arguments(const QByteArray &cmdline)
{
    // cmdline ends each argument with a zero byte, so splitting leaves a trailing empty entry:
    // "prog\0-p\0" gives "prog", "-p", "". An empty cmdline gives an empty list.
    QByteArrayList args = cmdline.split('\0');
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

// Whether the process whose /proc folder is dir has the image name; files are read only as needed.
bool imageMatches(const QByteArray &dir, const QString &upperTarget)
{
    QByteArray comm = readFile(dir + "comm").value_or(QByteArray());
    if (comm.endsWith('\n'))
        comm.chop(1);
    // The cheapest test first; exe and cmdline are read only when comm does not match.
    if (!comm.isEmpty() && sameName(comm, upperTarget))
        return true;
    // A readable exe settles the answer on its own: argv[0] is not consulted.
    if (const std::optional<QByteArray> exe = readLink(dir + "exe"))
        return sameName(baseName(*exe), upperTarget) || sameName(*exe, upperTarget);
    // comm may be cut; argv[0] then stands in, but only when it agrees with comm.
    if (comm.size() != CommLength)
        return false;
    const QByteArrayList args = arguments(readFile(dir + "cmdline").value_or(QByteArray()));
    return !args.isEmpty() && baseName(args.first()).startsWith(comm) &&
           sameName(baseName(args.first()), upperTarget);
}

QList<pid_t> processIds(const QByteArray &procRoot)
{
    QList<pid_t> ids;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(procRoot.constData()), ::closedir);
    if (!dir)
        return ids;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        // Only all-digit entries are processes; names such as "self" are skipped.
        if (name.isEmpty() ||
            !std::all_of(name.cbegin(), name.cend(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        bool ok = false;
        const qlonglong id = name.toLongLong(&ok);
        // Ids that overflow, are zero, or exceed pid_t are dropped.
        if (ok && id > 0 && id <= std::numeric_limits<pid_t>::max())
            ids.append(static_cast<pid_t>(id));
    }
    // readdir gives no order, so ids are sorted to keep find()'s ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

ProcessList::ProcessList(QString procRoot, Killer killer)
    : m_procRoot(std::move(procRoot)), m_killer(std::move(killer))
{
    if (!m_killer)
        m_killer = [](pid_t pid) { return ::kill(pid, SIGKILL) == 0; };
}

QList<pid_t> ProcessList::find(const QString &imageName,
                               const std::optional<QString> &commandLineMarker) const
{
    QList<pid_t> found;
    // Empty image name or empty marker gives no processes at all.
    if (imageName.isEmpty() || (commandLineMarker && commandLineMarker->isEmpty()))
        return found;
    const QString target = asciiUpper(imageName);
    // The marker is encoded the way file names are, so it compares as raw bytes with cmdline's
    // arguments.
    const QByteArray marker = commandLineMarker ? QFile::encodeName(*commandLineMarker) : QByteArray();
    const QByteArray root = QFile::encodeName(m_procRoot);

    for (const pid_t pid : processIds(root)) {
        const QByteArray dir = root + '/' + QByteArray::number(pid) + '/';
        // A process that ended after the directory was listed has no readable stat and is passed
        // over.
        const std::optional<QByteArray> stat = readFile(dir + "stat");
        if (!stat || !isLiving(*stat))
            continue;
        if (!imageMatches(dir, target))
            continue;
        if (commandLineMarker) {
            const QByteArrayList args = arguments(readFile(dir + "cmdline").value_or(QByteArray()));
            // Whole-argument equality: marker "/home/u/p" does not match the argument
            // "/home/u/p2".
            if (!args.contains(marker))
                continue;
        }
        found.append(pid);
    }
    return found;
}

bool ProcessList::isAlive(pid_t pid) const
{
    const QByteArray dir = QFile::encodeName(m_procRoot) + '/' + QByteArray::number(pid) + '/';
    const std::optional<QByteArray> stat = readFile(dir + "stat");
    return stat && isLiving(*stat);
}

bool ProcessList::isRunning(const QString &imageName, const std::optional<QString> &commandLineMarker) const
{
    return !find(imageName, commandLineMarker).isEmpty();
}

bool ProcessList::kill(const QString &imageName, const std::optional<QString> &commandLineMarker) const
{
    bool lastResult = false;
    // Each result overwrites the one before: a failure followed by a success gives true.
    for (const pid_t pid : find(imageName, commandLineMarker))
        lastResult = m_killer(pid);
    return lastResult;
}

bool IsProcessRunning(const QString &imageName)
{
    // Uses the system's /proc and the default killer, which sends SIGKILL.
    return ProcessList().isRunning(imageName);
}

bool KillProcessByName(const QString &imageName)
{
    return ProcessList().kill(imageName);
}
