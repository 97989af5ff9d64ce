// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"
#include "cli/InterruptSignals.h"
#include "cli/OwnEngineSlots.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    OwnEngineSlots engineSlots(appDir);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::System);
    err.setEncoding(QStringConverter::System);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    BatchCommand command(engineSlots, appDir, out, err);
    command.setInput(&in);
    command.setProgressShown(::isatty(STDERR_FILENO) == 1);
    InterruptSignals interrupts;
    QObject::connect(&interrupts, &InterruptSignals::received,
                     [&command](int signal) { command.interrupt(signal); });
    return command.run(QCoreApplication::arguments().mid(1));
}
