// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "conversion/CvType.h"
#include "run/RunInputs.h"

#include <QString>

// The start button's first checks and the job template of a run, as the run controller applies them for
// the window and the batch command alike.
namespace RunStartCheck {

// The tip shown when a run cannot start with these inputs and this many rows; empty when it can.
QString problem(const RunInputs &inputs, int rowCount);
// The plain message shown when no engine can be reached.
QString engineUnreachable();
// CTime from the timeout text: a decimal integer with an optional sign, nothing else; throws
// std::invalid_argument otherwise.
int timeoutSeconds(const QString &text);
// The fields every job of a run shares, read from its inputs once, at its start.
CvType jobTemplate(const RunInputs &inputs, const QString &appDir);

} // namespace RunStartCheck
