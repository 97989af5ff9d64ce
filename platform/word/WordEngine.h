// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordApplication.h"

#include <memory>

// Where conversion jobs and the start-up probe get their engine from.
class WordEngine
{
public:
    virtual ~WordEngine() = default;
    // Called by a job (on its own thread) and by the probe of a run's start (on the main thread):
    // the running instance if one answers, else a newly started one. Throws WordError when neither works.
    virtual std::unique_ptr<WordApplication> obtain() = 0;
};
