// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/Fmain.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

// The updater as a user runs it, except that its update button is pressed for it and its boxes are
// printed ("title|text") instead of waiting for a click. Arguments: server address, public key.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Update"));
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    UpdaterEnvironment environment;
    environment.server = args[1];
    environment.publicKey = args[2];
    UpdaterWindowSeams seams;
    seams.messageBox = [](const QString &title, const QString &text) {
        std::fputs(qPrintable(title + QLatin1Char('|') + text + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    };
    TForm1 form(environment, seams);
    form.show();
    QTimer::singleShot(0, form.btn1(), &QPushButton::click);
    return app.exec();
}
