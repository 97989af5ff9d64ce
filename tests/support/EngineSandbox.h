// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/EngineIdentity.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private engine identity for tests: its pipe is named after this process and a counter, its profile
// and an output folder lie in a temporary folder. Any engine process of the identity still running when
// the sandbox goes (a test failed before quit) is killed, and its empty pipe folder removed.
class EngineSandbox
{
public:
    EngineSandbox();
    ~EngineSandbox();
    EngineSandbox(const EngineSandbox &) = delete;
    EngineSandbox &operator=(const EngineSandbox &) = delete;

    const EngineIdentity &identity() const { return m_identity; }
    // A path in the sandbox's output folder.
    QString outputPath(const QString &name) const;

private:
    QTemporaryDir m_dir;
    EngineIdentity m_identity;
};

// A fixture of tests/data/html.
QString htmlFixture(const QString &name);
// The text of a .doc file as the independent reader catdoc prints it: paragraphs one per line, field
// codes included (a hyperlink shows as HYPERLINK "address" followed by its text).
QString catdocText(const QString &docPath);
