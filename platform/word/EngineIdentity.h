// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>

// Which private office engine belongs to us: the pipe it accepts connections on and the profile folder it
// runs with. Two program folders (or two users) never share an engine; tests make their own identity so
// that they run side by side.
class EngineIdentity
{
public:
    EngineIdentity(QString pipeName, QString profileDir);

    // The identity of engine slot `slot` of the program in programDir for the current user: the pipe name
    // and the profile root (under the user's cache folder) carry a digest of the program folder's
    // canonical path; each slot has a profile folder and a pipe of its own. The window uses slot 0.
    static EngineIdentity forProgramFolder(const QString &programDir, int slot = 0);

    QString pipeName() const { return m_pipeName; }
    // Local path of the engine's private profile folder.
    QString profileDir() const { return m_profileDir; }
    // The lock file beside the profile folder, held by the one process that uses this engine.
    QString lockPath() const;
    // The profile folder as the file URL the engine is given.
    QByteArray profileUrl() const;
    // The engine's command-line argument naming the private profile. It is a whole argument of every
    // process of this engine (as /proc/<pid>/cmdline lists them), and of no other engine's.
    QByteArray commandLineMarker() const;

private:
    QString m_pipeName;
    QString m_profileDir;
};
