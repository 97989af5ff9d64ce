// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QStringList>

class QIODevice;

// Paths handed over through a pipe, as find, xargs or GNU parallel write them.
namespace PathList {

// Reads the device to its end: one path per line, or, with nulSeparated, paths ended by NUL bytes
// (find -print0), which is the only way a path holding a line break gets through. Empty entries are
// dropped; nothing else is trimmed, since a blank may belong to a name. File-name encoding of the system.
QStringList read(QIODevice &in, bool nulSeparated);

} // namespace PathList
