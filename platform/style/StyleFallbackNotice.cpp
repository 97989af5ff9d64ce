// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/style/StyleFallbackNotice.h"

#include <mutex>
#include <utility>

namespace {

std::mutex &sinkMutex()
{
    // Function-local statics, each created on first use.
    static std::mutex mutex;
    return mutex;
}

StyleFallbackNotice::Sink &currentSink()
{
    static StyleFallbackNotice::Sink sink;
    return sink;
}

} // namespace

namespace StyleFallbackNotice {

void setSink(Sink sink)
{
    const std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

void report(const QString &page, const QString &reason)
{
    // The sink runs under the lock, so reports from worker threads arrive one at a time and
    // setSink waits for a running one; a sink must not call setSink or report itself.
    const std::lock_guard lock(sinkMutex());
    if (currentSink())
        currentSink()(page, reason);
}

} // namespace StyleFallbackNotice
