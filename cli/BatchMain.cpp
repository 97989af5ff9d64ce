// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchCommand.h"
#include "cli/InterruptSignals.h"
#include "platform/style/StyleFallbackNotice.h"
#include "run/OwnEngineSlots.h"
#include "settings/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The window's name, so that an installed copy finds the window's folders.
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramFiles::ApplicationName));
    const QString appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // The batch set of engine slots, built from the program's own folder.
    OwnEngineSlots engineSlots = OwnEngineSlots::forBatch(appDir);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The system encoding, so non-ASCII paths and messages print in the encoding the terminal's
    // locale expects.
    out.setEncoding(QStringConverter::System);
    err.setEncoding(QStringConverter::System);
    QFile in;
    // Standard input wrapped as a device for the path "-".
    in.open(stdin, QIODevice::ReadOnly);
    // The advertisement folder comes from the located program files, not from the executable's
    // folder.
    BatchCommand command(engineSlots, ProgramFiles::locate(appDir).adDir(), out, err);
    command.setInput(&in);
    // The progress line is drawn only when stderr is a terminal, so redirected error output gets
    // no control sequences.
    command.setProgressShown(::isatty(STDERR_FILENO) == 1);
    // Workers hear of a page read without its style pre-pass; the line is written on this thread.
    StyleFallbackNotice::setSink([&app, &err](const QString &page, const QString &reason) {
        // The page and reason are captured by copy, since the queued call runs later on the main
        // thread after the worker's call has returned; Qt::endl flushes each notice at once.
        QMetaObject::invokeMethod(
            &app,
            [&err, page, reason] {
                err << QStringLiteral("未能套用页面样式，按原样转换：%1（%2）")
                           .arg(QDir::toNativeSeparators(page), reason)
                    << Qt::endl;
            },
            Qt::QueuedConnection);
    });
    InterruptSignals interrupts;
    QObject::connect(&interrupts, &InterruptSignals::received,
                     [&command](int signal) { command.interrupt(signal); });
    const int status = command.run(QCoreApplication::arguments().mid(1));
    // The sink is reset before err and app go out of scope, since it holds references to both.
    StyleFallbackNotice::setSink({});
    return status;
}
