// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

// The running processes, walked through /proc. A process has the target image name T when its comm
// equals T, or when the path of its executable, or that path's file-name part, equals T; ASCII letters
// compare without case. comm is cut at 15 characters: when the executable cannot be read (a process
// of another user), the file-name part of argv[0] stands in if it begins with that comm. Zombies
// (and dead entries) are skipped: they run nothing and cannot be ended.
class ProcessList
{
public:
    // Ends one process; true on success. The default sends SIGKILL.
    using Killer = std::function<bool(pid_t)>;

    explicit ProcessList(QString procRoot = QStringLiteral("/proc"), Killer killer = {});

    // Matching processes in ascending id order. With a marker, only those one of whose command-line
    // arguments is the marker, whole: a profile folder whose name extends ours does not match. An
    // empty marker matches nothing, so it can never widen to every process.
    QList<pid_t> find(const QString &imageName, const std::optional<QString> &commandLineMarker = {}) const;

    // Whether the process exists and is neither a zombie nor dead.
    bool isAlive(pid_t pid) const;

    // Whether find() sees at least one process.
    bool isRunning(const QString &imageName, const std::optional<QString> &commandLineMarker = {}) const;

    // Ends every process find() gives; one that cannot be ended is passed over. Returns the outcome
    // of the last attempt, false when nothing matched. Ending is asynchronous: a process may still
    // be going away when this returns.
    bool kill(const QString &imageName, const std::optional<QString> &commandLineMarker = {}) const;

private:
    QString m_procRoot;
    Killer m_killer;
};

// Whether a process with that image name runs, on this system.
bool IsProcessRunning(const QString &imageName);

// Ends every process with that image name; the result of the last attempt, false when none matched.
bool KillProcessByName(const QString &imageName);
