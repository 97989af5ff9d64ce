// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/RunStartCheck.h"

QString RunStartCheck::problem(const RunInputs &inputs, int rowCount)
{
    if (rowCount == 0)
        return QStringLiteral("请导入需要转换的文档！");
    // A folder text of blanks only would make every document land beside the program.
    if (inputs.outputFolder.trimmed().isEmpty())
        return QStringLiteral("请设置文件输出路径！");
    if (inputs.addAds) {
        if (inputs.adsText.isEmpty())
            return QStringLiteral("请添加广告内容！");
        if (!inputs.adsAtHead && !inputs.adsAtTail)
            return QStringLiteral("请选择广告的插入位置！");
    }
    return {};
}
