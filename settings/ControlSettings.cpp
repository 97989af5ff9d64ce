// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ControlSettings.h"

#include "settings/ConfigFile.h"
#include "settings/ConfigValueFormat.h"
#include "settings/IniError.h"

#include <utility>

ControlSettings::ControlSettings(QString appDir, Controls &controls)
    : m_appDir(std::move(appDir)), m_controls(controls)
{
}

void ControlSettings::load()
{
    try {
        const std::optional<ConfigValues> values = readConfigValues(m_appDir);
        if (!values)
            return;
        m_loading = true;
        m_loadFailed = false;
        apply(*values);
    } catch (...) {
        // A failure ends the load silently.
    }
    m_loading = false;
}

void ControlSettings::apply(const ConfigValues &values)
{
    m_controls.setOutputFolder(values.rFolder.value);
    m_controls.setTimeout(values.timeOut.value);
    m_controls.setAdsText(values.ads.value);
    if (!setChecked(ConfigKeys::GDShow, values.gdShow.value))
        return;
    // Only the ticking direction: a stored "0" leaves chk4, the positions and the memo as they are.
    if (values.addCode.value) {
        m_controls.enableAdsText();
        if (!setChecked(ConfigKeys::AddCode, true) || !setChecked(ConfigKeys::A1, values.a1.value) ||
            !setChecked(ConfigKeys::A2, values.a2.value))
            return;
    }
    // The choice about deleting the sources survives a restart; without a stored value chk3 keeps
    // its state.
    if (values.delHtml.present)
        setChecked(ConfigKeys::DelHtml, values.delHtml.value);
}

bool ControlSettings::setChecked(QLatin1String key, bool ticked)
{
    m_controls.setChecked(key, ticked);
    return !m_loadFailed;
}

void ControlSettings::save(const QString &key, const QString &value)
{
    SaveConfigValue(m_appDir, key, value);
}

void ControlSettings::saveFromHandler(const QString &key, const QString &value)
{
    try {
        save(key, value);
    } catch (const IniError &error) {
        if (m_loading)
            m_loadFailed = true;
        else
            m_controls.showError(error.message());
    }
}

void ControlSettings::saveCheckBox(const QString &key, bool ticked)
{
    saveFromHandler(key, ConfigValueFormat::checkBoxText(ticked));
}
