// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/RunInputs.h"

#include <QString>

// The start button's first checks, shared by the one-at-a-time run and the batch command's pool.
namespace RunStartCheck {

// The tip shown when a run cannot start with these inputs and this many rows; empty when it can.
QString problem(const RunInputs &inputs, int rowCount);

} // namespace RunStartCheck
