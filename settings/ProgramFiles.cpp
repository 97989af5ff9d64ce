// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/ProgramFiles.h"

#include "platform/WritableFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Resolved against the program folder by keepsFilesBesideProgram; finding this entry there marks
// an installed layout, even when that folder can be written.
const QString InstalledDesktopEntry =
    QStringLiteral("../share/applications/org.quillmaker.Quillmaker.desktop");

// Gives the writable location with a trailing '/', the same form as a programDir passed in, so
// callers can append a file name directly.
QString userFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // A folder that cannot be made shows up later as the write error naming the file.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/');
}

} // namespace

// When the test passes, both folders are programDir itself. Otherwise the config and ad files go
// to two separate user folders, which userFolder creates as a side effect.
ProgramFiles ProgramFiles::locate(const QString &programDir, const FolderTest &keepsFilesBeside)
{
    ProgramFiles files;
    files.m_inProgramFolder = keepsFilesBeside(programDir);
    if (files.m_inProgramFolder) {
        files.m_configDir = programDir;
        files.m_adDir = programDir;
    } else {
        files.m_configDir = userFolder(QStandardPaths::AppConfigLocation);
        files.m_adDir = userFolder(QStandardPaths::AppDataLocation);
    }
    return files;
}

ProgramFiles ProgramFiles::locate(const QString &programDir)
{
    return locate(programDir, keepsFilesBesideProgram);
}

// Both conditions must hold. A writable folder that also has the desktop entry still counts as
// installed.
bool ProgramFiles::keepsFilesBesideProgram(const QString &programDir)
{
    return isWritableFolder(programDir) &&
           !QFileInfo::exists(QDir(programDir).filePath(InstalledDesktopEntry));
}
