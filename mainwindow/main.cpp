// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "BuildSettings.h"
#include "mainwindow/AnonymousThread.h"
#include "mainwindow/FormEnvironment.h"
#include "mainwindow/QtDesktopShell.h"
#include "mainwindow/QtDialogs.h"
#include "mainwindow/QtTranslations.h"
#include "mainwindow/TForm1.h"
#include "online/AppVersion.h"
#include "online/BrowserUserAgent.h"
#include "run/OwnEngineSlots.h"
#include "settings/ProgramFiles.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ProgramFiles::ApplicationName));
    installQtChineseTranslations(app);
    // The window hides to the tray; a message box closing while it is hidden must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const ProgramFiles files = ProgramFiles::locate(appDir);
    OwnEngineSlots engineSlots = OwnEngineSlots::forWindow(appDir);
    QtDialogs dialogs;
    QtDesktopShell shell;
    FormEnvironment environment;
    environment.engineSlots = &engineSlots;
    environment.dialogs = &dialogs;
    environment.shell = &shell;
    environment.appDir = appDir;
    environment.configDir = files.configDir();
    environment.adDir = files.adDir();
    environment.updateCheck.mayWriteProgramFolder = [keepsFiles = files.inProgramFolder()](const QString &) {
        return keepsFiles;
    };
    environment.appVersion = GetAppVersion;
    environment.browserUserAgent = GetBrowserUserAgent;
    environment.links.tutorialPage = QString::fromUtf8(BuildSettings::TutorialPage);
    environment.links.publisherName = QString::fromUtf8(BuildSettings::PublisherName);
    environment.links.publisherUrl = QString::fromUtf8(BuildSettings::PublisherUrl);

    TForm1 form(environment);
    form.show();
    const int exitCode = QApplication::exec();
    // Exiting during a run ends the program at once: the worker may sit inside an engine call or
    // wait for this thread, so nothing is torn down behind it. The same holds for a usage ping or
    // update check still under way.
    if (form.runController().isRunning() || runningAnonymousThreads() > 0) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
