// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <memory>

// Holds an engine slot's lock file for this process (flock), so that two runs from one program folder
// never share, recycle or end each other's engine. The lock goes with this object, or with the process
// however it ends; engines started meanwhile do not inherit it.
class EngineSlotLock
{
public:
    // Takes the lock at path without waiting, creating the file (and its folder, private to the user) when
    // missing; nullptr when another process holds it or the file cannot be made.
    static std::unique_ptr<EngineSlotLock> tryTake(const QString &path);

    ~EngineSlotLock();
    EngineSlotLock(const EngineSlotLock &) = delete;
    EngineSlotLock &operator=(const EngineSlotLock &) = delete;

private:
    explicit EngineSlotLock(int fd);

    int m_fd;
};
