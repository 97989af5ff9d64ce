// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <functional>

// Where the program keeps the files it writes, Config.ini and ADSCode.html. A copy whose program
// folder it may write (run from its own folder) keeps them beside itself; an installed copy keeps
// them in the user's folders, QStandardPaths' AppConfigLocation and AppDataLocation, which are
// created here when missing. An installed layout counts as installed even for a user who may write
// its folder (root), so that no file of ours lands among the system's programs. The window and the
// batch command both locate their files here, so they share them.
class ProgramFiles
{
public:
    // Both programs run under this application name, which names the user's folders.
    static constexpr char ApplicationName[] = "Quillmaker";

    // Decides whether the program folder takes the files; the real one is keepsFilesBesideProgram.
    using FolderTest = std::function<bool(const QString &programDir)>;

    // The files of the program in programDir (with its trailing "/").
    static ProgramFiles locate(const QString &programDir, const FolderTest &keepsFilesBeside);
    static ProgramFiles locate(const QString &programDir);

    // True when programDir may be written and is no installed layout, which the install places
    // the program's desktop entry beside: programDir + "../share/applications/<its id>.desktop".
    static bool keepsFilesBesideProgram(const QString &programDir);

    // True when the files stay in the program folder; false for an installed copy.
    bool inProgramFolder() const { return m_inProgramFolder; }
    // The folder of Config.ini, with its trailing "/".
    QString configDir() const { return m_configDir; }
    // The folder of ADSCode.html, with its trailing "/".
    QString adDir() const { return m_adDir; }

private:
    bool m_inProgramFolder = true;
    QString m_configDir;
    QString m_adDir;
};
