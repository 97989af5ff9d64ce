// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <functional>

// Runs body on a new background thread that nobody waits for and that frees itself when the body
// returns. A failure escaping the body ends the thread silently.
void CreateAnonymousThread(std::function<void()> body);

// How many threads of CreateAnonymousThread are still in their body.
int runningAnonymousThreads();
