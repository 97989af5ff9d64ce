// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <functional>

// Where the program keeps the files it writes, Config.ini and ADSCode.html. A copy whose program
// folder it may write (run from its own folder) keeps them beside itself; an installed copy keeps
// them in the user's folders, QStandardPaths' AppConfigLocation and AppDataLocation, which are
// created here when missing. The window and the batch command both locate their files here, so they
// share them.
class ProgramFiles
{
public:
    // Both programs run under this application name, which names the user's folders.
    static constexpr char ApplicationName[] = "Quillmaker";

    // Decides whether the program folder takes the files; the real one asks the file system.
    using WritableTest = std::function<bool(const QString &folder)>;

    // The files of the program in programDir (with its trailing "/").
    static ProgramFiles locate(const QString &programDir, const WritableTest &isWritable);
    static ProgramFiles locate(const QString &programDir);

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
