// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "tests/support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// An idle helper copied into a folder of the test as "soffice.bin", the engine's image name, and
// started with the arguments given (such as a private profile).
class EngineLookalike : public ChildProcess
{
public:
    EngineLookalike(const QString &folder, const QStringList &arguments)
        : ChildProcess(installedImage(folder), arguments)
    {
    }

private:
    static QString installedImage(const QString &folder)
    {
        const QString program = QDir(folder).filePath(QStringLiteral("soffice.bin"));
        if (!QFile::exists(program)) {
            QFile::copy(QStringLiteral(QM_TEST_SLEEPER), program);
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return program;
    }
};
