// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/WordProcesses.h"

#include <QString>

class EngineIdentity;

// This program's own engine: the processes with the engine's image name whose command line carries
// the private profile of our engine identity. An office the user runs, or another program folder's
// engine, has another profile and is never touched.
class OwnEngineProcesses : public WordProcesses
{
public:
    static constexpr char ImageName[] = "soffice.bin";

    explicit OwnEngineProcesses(const EngineIdentity &identity);

    bool isRunning() const override;
    bool kill() override;

private:
    QString m_marker;
};
