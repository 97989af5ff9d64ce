// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <functional>

// Where the program hears that a page was read without its style pre-pass (it still converts). The
// batch command says so on standard error; the window stays silent. Called on worker threads.
namespace StyleFallbackNotice {
using Sink = std::function<void(const QString &page, const QString &reason)>;
// Replaces the sink; an empty one drops the notices.
void setSink(Sink sink);
void report(const QString &page, const QString &reason);
} // namespace StyleFallbackNotice
