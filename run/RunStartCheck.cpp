// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/RunStartCheck.h"

#include <QRegularExpression>
#include <stdexcept>

QString RunStartCheck::problem(const RunInputs &inputs, int rowCount)
{
    // The checks run in this order and the first failing one gives the tip, so with no rows the
    // folder is never looked at.
    if (rowCount == 0)
        return QStringLiteral("请导入需要转换的文档！");
    // A folder text of blanks only would make every document land beside the program.
    if (inputs.outputFolder.trimmed().isEmpty())
        return QStringLiteral("请设置文件输出路径！");
    // The advertisement checks apply only when its box is ticked; the text is not trimmed here, so
    // a memo of blanks only passes.
    if (inputs.addAds) {
        if (inputs.adsText.isEmpty())
            return QStringLiteral("请添加广告内容！");
        if (!inputs.adsAtHead && !inputs.adsAtTail)
            return QStringLiteral("请选择广告的插入位置！");
    }
    // An empty text tells the caller that the run may go on.
    return {};
}

QString RunStartCheck::engineUnreachable()
{
    return QStringLiteral("打开WORD句柄失败，本程序需要安装Word才可以运行！");
}

int RunStartCheck::timeoutSeconds(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    // The pattern turns away blanks, hex and empty text before toInt, which leaves ok false. A
    // text such as "99999999999" matches but overflows int, so toInt also leaves ok false and it
    // throws as well. "-5" passes and returns -5.
    const int value = decimal.match(text).hasMatch() ? text.toInt(&ok, 10) : 0;
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

CvType RunStartCheck::jobTemplate(const RunInputs &inputs, const QString &appDir)
{
    CvType job;
    job.FAddAds = inputs.addAds;
    job.FAdsStr = inputs.adsText;
    // The head and tail choices are kept as 1 or 0.
    job.FAdsIn = inputs.adsAtHead ? 1 : 0;
    job.FAdsTn = inputs.adsAtTail ? 1 : 0;
    // The folder is trimmed the same way problem() checked it.
    job.FSavePath = inputs.outputFolder.trimmed();
    job.FDelFile = inputs.deleteSource;
    job.SSPath = appDir;
    job.FFormat = inputs.format;
    return job;
}
