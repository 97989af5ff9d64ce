// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/UsableCpus.h"

#include <QThread>
#include <algorithm>
#include <sched.h>

int usableCpuCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // pid 0 asks for the calling thread's mask. If that fails, Qt's count is used instead; both
    // results are held to at least 1.
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return std::max(1, QThread::idealThreadCount());
    return std::max(1, CPU_COUNT(&mask));
}
