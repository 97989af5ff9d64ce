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

    // The identity of the program in programDir for the current user: the pipe name and the profile folder
    // (under the user's cache folder) both carry a digest of the program folder's canonical path.
    static EngineIdentity forProgramFolder(const QString &programDir);

    QString pipeName() const { return m_pipeName; }
    // Local path of the engine's private profile folder.
    QString profileDir() const { return m_profileDir; }
    // The profile folder as the file URL the engine is given.
    QByteArray profileUrl() const;
    // The engine's command-line argument naming the private profile. It is a whole argument of every
    // process of this engine (as /proc/<pid>/cmdline lists them), and of no other engine's.
    QByteArray commandLineMarker() const;

private:
    QString m_pipeName;
    QString m_profileDir;
};
