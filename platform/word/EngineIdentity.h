// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>

// Which private office engine belongs to us: the pipe it accepts connections on and the profile folder it
// runs with. Two program folders (or two users, or two slots) never share an engine; tests make their own
// identity so that they run side by side.
//
// The pipe's name is "<folder>/<socket>": its socket lies in a private folder of ours in the shared /tmp
// (PipeSocket). The folder's name carries a random part that no other user can predict, made once per
// program folder and kept in the folder only this user can enter, so that nobody takes the name first.
class EngineIdentity
{
public:
    // An identity of its own: pipe "<pipeFolder>/engine"; withFreshPipeName() extends pipeFolder with a
    // random part.
    EngineIdentity(const QString &pipeFolder, QString profileDir);

    // The identity of engine slot `slot` of the program in programDir for the current user:
    //   <cache>/quillmaker/<key>/             mode 0700, key: digest of the folder's canonical path
    //   <cache>/quillmaker/<key>/pipe-secret  the random part, made once (0600)
    //   <cache>/quillmaker/<key>/slot-<N>/    the profile of slot N
    //   pipe name: quillmaker-<uid>-<key>-<secret>-<N>/engine
    // Slot 0 is the window's. When the secret cannot be kept, the identity gets a random part for this
    // process alone.
    static EngineIdentity forProgramFolder(const QString &programDir, int slot = 0);

    QString pipeName() const { return m_pipeName; }
    // The same engine under a newly drawn random part, kept for later runs where the identity has a
    // secret file: for when something not ours holds the pipe's name.
    EngineIdentity withFreshPipeName() const;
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
    EngineIdentity(QString pipePrefix, QString secret, QString pipeSuffix, QString profileDir,
                   QString secretFile);

    QString m_pipePrefix;
    QString m_pipeSuffix;
    QString m_pipeName;
    QString m_profileDir;
    // Where the random part is kept; empty for an identity of its own.
    QString m_secretFile;
};
