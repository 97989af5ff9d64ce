// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"

#include <QString>

// One conversion job, copied by value into each worker so that later changes to the
// controller's template never reach a running job.
struct CvType
{
    QString FName;         // file name as listed; source of the output base name
    QString FPath;         // full path of the source HTML file
    QString FSize;         // size text as listed; carried, not read by the worker
    bool FAddAds = false;  // insert the advertisement file
    QString FAdsStr;       // advertisement text at run start; only tested for emptiness
    int FAdsIn = 0;        // 1 = insert the advertisement at the head
    int FAdsTn = 0;        // 1 = insert the advertisement at the tail
    int Findex = 0;        // zero-based index of the job's row in the file list
    QString FSavePath;     // output folder
    bool FDelFile = false; // delete the source after a successful conversion
    QString SSPath;        // program folder, where ADSCode.html lies
    DocumentFormat FFormat = DocumentFormat::Word97; // format of the saved document
};
