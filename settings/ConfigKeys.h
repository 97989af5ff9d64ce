// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QLatin1String>

// Names inside Config.ini; all keys stand in the one section "Config".
namespace ConfigKeys {

inline constexpr QLatin1String FileName("Config.ini");
inline constexpr QLatin1String Section("Config");

inline constexpr QLatin1String RFolder("RFolder"); // output folder (edt1)
inline constexpr QLatin1String TimeOut("TimeOut"); // seconds per job (edt2)
inline constexpr QLatin1String ADS("ADS");         // advertisement HTML (mmo1), may span lines
inline constexpr QLatin1String GDShow("GDShow");   // CheckBox1 "滚动显示"
inline constexpr QLatin1String AddCode("AddCode"); // chk4 "插入广告"
inline constexpr QLatin1String A1("A1");           // chk1, insert at the head
inline constexpr QLatin1String A2("A2");           // chk2, insert at the tail
inline constexpr QLatin1String DelHtml("DelHtml"); // chk3 "转换成功后删除HTML文件"

// The timeout that stands when "TimeOut" is absent.
inline constexpr QLatin1String DefaultTimeOut("180");

} // namespace ConfigKeys
