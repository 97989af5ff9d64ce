// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordError.h"

#include <com/sun/star/uno/Exception.hpp>
#include <utility>

// The adapter's edge: no UNO exception leaves platform/word; callers see WordError.

// Throws WordError naming the operation and the UNO exception being handled (call inside a catch block).
[[noreturn]] void rethrowAsWordError(const char *operation);

// Runs f and turns a UNO exception it throws into WordError.
template <typename F> auto unoCall(const char *operation, F &&f) -> decltype(std::forward<F>(f)())
{
    try {
        return std::forward<F>(f)();
    } catch (const css::uno::Exception &) {
        rethrowAsWordError(operation);
    }
}
