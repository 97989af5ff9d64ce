// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The version of a program file, from the record the build places in its ELF section ".qm_version"
// (cmake/VersionRecord.cmake): "a.b.c.d" from the file version, never the product version.
// "0.0.0.0" for a file without a record, a file that is no ELF program, or one that cannot be read.
QString readFileVersionText(const QString &programPath);
