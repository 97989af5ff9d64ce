// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <optional>

// The updater program that the build places into the main program (target qm_embedded_updater).
namespace EmbeddedUpdater {

inline constexpr char ResourcePath[] = ":/updater/Update";

// The updater's bytes, unchanged; nothing when the program was linked without them.
std::optional<QByteArray> read();

} // namespace EmbeddedUpdater
