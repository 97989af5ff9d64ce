// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <com/sun/star/uno/XComponentContext.hpp>

// The engine's private profile. A profile that does not record the engine version it last ran makes
// every headless start do first-start work (over 3 s instead of about 0.3 s), because the engine records
// the version only when its first-start wizard ends, which a headless engine never shows.
namespace EngineProfile {

// True when the profile in profileDir records the version it last ran with.
bool isPrepared(const QString &profileDir);

// Records the running engine's version as the last version of its profile, and has the engine write
// its configuration out now. Throws UNO exceptions; the caller turns them into WordError.
void recordRunningVersion(const css::uno::Reference<css::uno::XComponentContext> &engineContext);

} // namespace EngineProfile
