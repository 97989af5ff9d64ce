// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/JobOutcome.h"

// Maps each outcome to the row text the user sees, in Chinese; Waiting shows "--".
QString statusText(JobOutcome outcome)
{
    switch (outcome) {
    case JobOutcome::Waiting:
        return QStringLiteral("--");
    case JobOutcome::Running:
        return QStringLiteral("正在转换...");
    case JobOutcome::Converted:
        return QStringLiteral("转换成功！");
    case JobOutcome::Failed:
        return QStringLiteral("转换失败！");
    case JobOutcome::MissingFile:
        return QStringLiteral("文件不存在");
    case JobOutcome::BadParameter:
        return QStringLiteral("参数错误");
    }
    // Reached only for a value that no case names; it gives an empty text.
    return {};
}
