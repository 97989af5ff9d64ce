// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// Where a row of the file list stands in a run. Kept as a value; the words a user sees come from
// statusText() alone.
enum class JobOutcome {
    Waiting,      // not converted yet: "--"
    Running,      // its job is under way: "正在转换..."
    Converted,    // the document was saved: "转换成功！"
    Failed,       // an engine step failed: "转换失败！"
    MissingFile,  // the source file was not there: "文件不存在"
    BadParameter, // the job lacked its name or path: "参数错误"
};

// The status text shown for an outcome in the list's status column and the batch command's lines.
QString statusText(JobOutcome outcome);
