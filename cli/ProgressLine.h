// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The batch command's progress line on a terminal: files done of the total, files per second and the
// time left at that pace, e.g. "12/60 files, 2.4 files/s, 0:20 left". No rate and no time left before
// the first file is done.
namespace ProgressLine {

QString text(int done, int total, double elapsedSeconds);

} // namespace ProgressLine
