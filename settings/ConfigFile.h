// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "settings/ConfigValues.h"

#include <QString>
#include <optional>

// The program's settings file, Config.ini in the program folder, section "Config".

// appDir + "Config.ini"; appDir may or may not end with a separator.
QString configFilePath(const QString &appDir);

// Writes one key: the value trimmed (codes 0 to 32 at both ends), the "ADS" value with its line
// breaks escaped. An empty key writes nothing. A failing write throws IniError, whose message()
// is "Unable to write to <path>"; nothing is caught here.
void SaveConfigValue(const QString &appDir, const QString &key, const QString &value);

// All keys at once, or nothing when the file does not exist (the controls then keep their state).
// Throws IniError when the file exists but cannot be read.
std::optional<ConfigValues> readConfigValues(const QString &appDir);
