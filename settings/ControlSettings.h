// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QLatin1String>
#include <QString>

struct ConfigValues;

// Config.ini as the main window's controls see it: LoadConfig's order of applying the stored
// values, and the rule of the saving handlers, whose failed write shows an error box outside a
// load and ends the load silently inside one.
class ControlSettings
{
public:
    // The controls a load sets; implemented by the window.
    class Controls
    {
    public:
        virtual ~Controls() = default;
        // Called by load with the stored texts of edt1, edt2 and mmo1.
        virtual void setOutputFolder(const QString &text) = 0;
        virtual void setTimeout(const QString &text) = 0;
        virtual void setAdsText(const QString &text) = 0;
        // Called by load when the stored AddCode ticks the advertisement.
        virtual void enableAdsText() = 0;
        // Called by load with a check box key of ConfigKeys. Like a click, a changed state runs the
        // box's handler, which saves through saveFromHandler.
        virtual void setChecked(QLatin1String key, bool ticked) = 0;
        // Called by saveFromHandler outside a load: the error box of an event handler.
        virtual void showError(const QString &text) = 0;
    };

    ControlSettings(QString appDir, Controls &controls);

    // LoadConfig: reads Config.ini into the controls; without the file nothing changes. A failure,
    // also a handler's failed write, ends the load silently; what was applied before it stays.
    void load();
    // Writes one value under key at once; throws IniError when the write fails.
    void save(const QString &key, const QString &value);
    // The save of a check box, the memo or the folder link (see the class comment).
    void saveFromHandler(const QString &key, const QString &value);
    void saveCheckBox(const QString &key, bool ticked);

private:
    void apply(const ConfigValues &values);
    // False when the handler run by the change failed to write, which ends the load.
    bool setChecked(QLatin1String key, bool ticked);

    QString m_appDir;
    Controls &m_controls;
    bool m_loading = false;
    bool m_loadFailed = false;
};
