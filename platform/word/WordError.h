// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <stdexcept>

// Any failed engine call, including one that was pending when the engine process was ended.
class WordError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
