// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "updater/UpdaterEnvironment.h"

#include <QString>
#include <optional>
#include <stdexcept>

// The window's side of a run. Every call comes on the main thread, from inside the run.
class UpdateRunHost
{
public:
    virtual ~UpdateRunHost() = default;
    // Called when a file's body begins: pb1 from 0 to the announced length (0 when none).
    virtual void setFileProgressMaximum(qint64 maximum) = 0;
    // Called at each entry's start (0) and after each piece of its body (bytes so far).
    virtual void setFileProgress(qint64 position) = 0;
    // Called once the entries are known: pb2 from 0 to their number.
    virtual void setTotalProgressMaximum(int maximum) = 0;
    // Called after each entry, whatever became of it.
    virtual void advanceTotalProgress() = 0;
    // Called often while a request waits and after each entry.
    virtual void processEvents() = 0;
    // Shows a plain box with an OK button titled "Update"; returns once it is closed.
    virtual void showMessage(const QString &text) = 0;
};

// A downloaded file that cannot be written; it ends the run at that entry.
class UpdateWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char ListFailedMessage[] = "获取下载列表失败！";
inline constexpr char CompletedMessage[] = "程序更新完成！请重新启动程序！";

// The download run from the list fetch to the completion message. Gives the RunFile program name
// for closeme when the run got that far, nothing when it ended early. Throws UpdateWriteError.
// `updaterDir` ends with a slash; `executablePath` is the running updater, which is never written.
std::optional<QString> runUpdate(const UpdaterEnvironment &environment, const QString &updaterDir,
                                 const QString &executablePath, UpdateRunHost &host);
