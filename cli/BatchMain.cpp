// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"
#include "platform/word/EngineIdentity.h"
#include "platform/word/UnoWordEngine.h"
#include "run/OwnEngineProcesses.h"
#include "settings/ProgramFiles.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The window's name, so that an installed copy finds the window's folders.
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramFiles::ApplicationName));
    const QString appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    UnoWordEngine engine(EngineIdentity::forProgramFolder(appDir));
    OwnEngineProcesses engineProcesses(engine.identity());
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::System);
    err.setEncoding(QStringConverter::System);
    BatchCommand command(engine, engineProcesses, ProgramFiles::locate(appDir).adDir(), out, err);
    return command.run(QCoreApplication::arguments().mid(1));
}
