// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// True when this process may create and replace files in folder: it exists and its effective user
// and groups may write and enter it (read-only mounts included). A missing folder is not writable.
bool isWritableFolder(const QString &folder);
