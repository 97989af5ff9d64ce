// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

// The number of CPUs this process may run on: its affinity mask, which taskset, cgroups and container
// limits narrow; at least 1.
int usableCpuCount();
