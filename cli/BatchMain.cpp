// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"
#include "cli/InterruptSignals.h"
#include "run/OwnEngineSlots.h"
#include "settings/ProgramFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The window's name, so that an installed copy finds the window's folders.
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramFiles::ApplicationName));
    const QString appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    OwnEngineSlots engineSlots = OwnEngineSlots::forBatch(appDir);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::System);
    err.setEncoding(QStringConverter::System);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    BatchCommand command(engineSlots, ProgramFiles::locate(appDir).adDir(), out, err);
    command.setInput(&in);
    command.setProgressShown(::isatty(STDERR_FILENO) == 1);
    InterruptSignals interrupts;
    QObject::connect(&interrupts, &InterruptSignals::received,
                     [&command](int signal) { command.interrupt(signal); });
    return command.run(QCoreApplication::arguments().mid(1));
}
