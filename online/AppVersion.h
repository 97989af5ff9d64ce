// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The running program's four-part file version, "a.b.c.d"; "0.0.0.0" when its file carries no
// version record. Needs the application object (for the program's path).
QString GetAppVersion();
