// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"

#include <QString>

// The controls a run reads once, at its start.
struct RunInputs
{
    QString outputFolder;                           // edt1
    QString timeoutText;                            // edt2, turned into CTime
    bool addAds = false;                            // chk4 "插入广告"
    QString adsText;                                // mmo1
    bool adsAtHead = false;                         // chk1 "首        部"
    bool adsAtTail = false;                         // chk2 "尾        部"
    bool deleteSource = false;                      // chk3 "转换成功后删除HTML文件"
    DocumentFormat format = DocumentFormat::Word97; // the window always saves .doc
};
