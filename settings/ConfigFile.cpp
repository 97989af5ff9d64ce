// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ConfigFile.h"

#include "platform/TrimLowCodes.h"
#include "settings/ConfigValueFormat.h"
#include "settings/IniFile.h"

#include <QDir>

namespace {

// The comparison ignores case, so "ads" and "Ads" are escaped too.
bool isAdsKey(const QString &key)
{
    return key.compare(ConfigKeys::ADS, Qt::CaseInsensitive) == 0;
}

ConfigItem<QString> readText(const IniFile &ini, QLatin1String key, const QString &defaultValue = {})
{
    const std::optional<QString> value = ini.value(ConfigKeys::Section, key);
    // An absent key gives the default with its found flag false. Either way the text is cut to the
    // reading limit.
    return {IniFile::cutToReadLimit(value.value_or(defaultValue)), value.has_value()};
}

ConfigItem<bool> readCheckBox(const IniFile &ini, QLatin1String key)
{
    const std::optional<QString> value = ini.value(ConfigKeys::Section, key);
    // An absent key or a value that is not an integer falls back to the default of isTicked.
    return {ConfigValueFormat::isTicked(value), value.has_value()};
}

} // namespace

QString configFilePath(const QString &appDir)
{
    return QDir(appDir).filePath(ConfigKeys::FileName);
}

void SaveConfigValue(const QString &appDir, const QString &key, const QString &value)
{
    // An empty key returns before the file is opened, so nothing is written.
    if (key.isEmpty())
        return;
    // Trimming comes before escaping, so line breaks at either end of the advertisement are
    // dropped rather than stored as "\n".
    const QString text = trimLowCodes(value);
    IniFile(configFilePath(appDir))
        .writeString(ConfigKeys::Section, key,
                     isAdsKey(key) ? ConfigValueFormat::escapeLineBreaks(text) : text);
}

std::optional<ConfigValues> readConfigValues(const QString &appDir)
{
    const IniFile ini(configFilePath(appDir));
    // A missing file gives nullopt, and no key is read.
    if (!ini.exists())
        return std::nullopt;
    ConfigValues values;
    values.rFolder = readText(ini, ConfigKeys::RFolder);
    // A missing "TimeOut" reads as "180", but its found flag stays false.
    values.timeOut = readText(ini, ConfigKeys::TimeOut, ConfigKeys::DefaultTimeOut);
    // The reading limit counts the characters the user typed, not their escaped form: a text with
    // many line breaks must not come back shorter, nor be cut inside an escape.
    const std::optional<QString> ads = ini.value(ConfigKeys::Section, ConfigKeys::ADS);
    // The text is unescaped first and only then cut, so the limit counts the real characters.
    values.ads = {IniFile::cutToReadLimit(ConfigValueFormat::unescapeLineBreaks(ads.value_or(QString()))),
                  ads.has_value()};
    // Each check box is read on its own, so one absent key leaves the others as stored.
    values.gdShow = readCheckBox(ini, ConfigKeys::GDShow);
    values.addCode = readCheckBox(ini, ConfigKeys::AddCode);
    values.a1 = readCheckBox(ini, ConfigKeys::A1);
    values.a2 = readCheckBox(ini, ConfigKeys::A2);
    values.delHtml = readCheckBox(ini, ConfigKeys::DelHtml);
    return values;
}
