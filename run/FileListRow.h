// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/JobOutcome.h"

#include <QString>

// One row of the file list: the caption column, then sub-items 0 to 3. A run reads name, path
// and size into its job and writes the outcome; rows are addressed by position, not by caption.
struct FileListRow
{
    QString caption; // the row count right after the row was appended; never renumbered
    QString name;    // sub-item 0: becomes the job's FName
    QString path;    // sub-item 1: becomes the job's FPath
    QString size;    // sub-item 2: kilobytes of 1000 bytes with two decimals; the job's FSize
    JobOutcome outcome = JobOutcome::Waiting; // sub-item 3, shown as its status text

    QString status() const { return statusText(outcome); }
};
