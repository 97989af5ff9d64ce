// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/JobOutcome.h"

#include <QString>

// What a conversion worker tells the run. Every method runs on the main thread while the worker
// waits for it to return; only value types cross.
class JobReporter
{
public:
    virtual ~JobReporter() = default;
    // Called with BadParameter or MissingFile: sets the row's outcome, no counter changes.
    virtual void setRowOutcome(int row, JobOutcome outcome) = 0;
    // Called after the document was saved: outcome Converted, then the success count + 1.
    virtual void jobSucceeded(int row) = 0;
    // Called when an engine step failed: outcome Failed, then the failure count + 1.
    virtual void jobFailed(int row) = 0;
    // Called just before the first save of a job with the path it would write; answers the path
    // to use, so that a run never replaces a document an earlier job of the same run wrote.
    virtual QString claimOutputPath(int row, const QString &path)
    {
        Q_UNUSED(row);
        return path;
    }
};
