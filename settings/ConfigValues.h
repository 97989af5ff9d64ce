// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "settings/ConfigKeys.h"

#include <QString>

// One key as read: its value (the default when absent) and whether the key stands in the file.
template <typename T> struct ConfigItem
{
    T value{};
    bool present = false;
};

// Every key of Config.ini, read in one go, defaults applied to absent keys. Texts are cut to the
// reading limit of 2047 characters; check boxes follow the integer reading rule.
struct ConfigValues
{
    ConfigItem<QString> rFolder;
    ConfigItem<QString> timeOut{QString(ConfigKeys::DefaultTimeOut), false};
    ConfigItem<QString> ads;
    ConfigItem<bool> gdShow;
    ConfigItem<bool> addCode;
    ConfigItem<bool> a1;
    ConfigItem<bool> a2;
    ConfigItem<bool> delHtml;
};
