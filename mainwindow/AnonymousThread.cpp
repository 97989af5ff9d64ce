// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/AnonymousThread.h"

#include <atomic>
#include <thread>

namespace {

// Counts bodies started and not yet finished; it is atomic because every detached thread
// decrements it on its own.
std::atomic<int> running{0};

} // namespace

void CreateAnonymousThread(std::function<void()> body)
{
    // Counted before the thread exists, so the count never misses a body about to run.
    ++running;
    try {
        std::thread([body = std::move(body)] {
            try {
                body();
            } catch (...) {
            }
            --running;
        }).detach();
    } catch (...) {
        // Thread creation failed, so the count is undone and the failure goes back to the caller.
        --running;
        throw;
    }
}

int runningAnonymousThreads()
{
    return running;
}
