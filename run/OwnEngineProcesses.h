// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/EngineIdentity.h"
#include "run/WordProcesses.h"

// This program's own engine: the engine processes whose command line carries the private profile of
// our engine identity as a whole argument. An office the user runs, or another program folder's
// engine, has another profile and is never touched.
class OwnEngineProcesses : public WordProcesses
{
public:
    explicit OwnEngineProcesses(EngineIdentity identity);

    bool isRunning() const override;
    bool kill() override;

private:
    EngineIdentity m_identity;
};
