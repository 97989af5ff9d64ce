// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// Versions as "a.b.c.d": dot-separated decimal numbers, missing parts counting as 0.
namespace ReleaseVersion {

// True only when candidate is a well-formed version above installed (a malformed installed version
// counts as 0.0.0.0). The updater installs nothing older than or equal to what is there, so an older
// signed release served again is refused.
bool isNewer(const QString &candidate, const QString &installed);

} // namespace ReleaseVersion
