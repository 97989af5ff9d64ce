// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

// How a run uses its engines: the window runs the defaults (one engine, warm, the list's order); the
// batch command sets them from its options.
struct RunSettings
{
    // An engine's resident memory grows with the files it converts and is handed back only when it
    // ends. Measured with bench/pool_memory.sh (1000 corpus pages, two engines): about 190 MB after
    // 200 files and 200 MB after 500, so the growth flattens early; replacing an engine every 200
    // files bounds it at that level for one 0.3 s start per 200 files.
    static constexpr int DefaultRecycle = 200;

    int engineSlots = 1;               // engines side by side; never more than rows
    int recycleAfter = DefaultRecycle; // files an engine converts before it is replaced
    bool enginePerFile = false;        // every file's engine quits after it
    bool largestFirst = false;         // start the largest files first rather than in list order
};
