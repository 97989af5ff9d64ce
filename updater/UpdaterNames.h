// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// Which names from the update list the updater uses. Both rules keep every name inside the
// updater's own folder.
namespace UpdaterNames {

// A file name of the list: not empty, relative (no leading slash or backslash, no drive) and
// without a ".." component.
bool isAcceptableFileName(const QString &name);

// The program the self-removal script starts, already trimmed: an acceptable file name that also
// holds no line break and no character the shell gives a meaning to.
bool isAcceptedProgramName(const QString &name);

} // namespace UpdaterNames
