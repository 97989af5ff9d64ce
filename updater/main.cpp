// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/Fmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Update"));
    // The form takes a default-constructed UpdaterEnvironment.
    TForm1 form{UpdaterEnvironment{}};
    form.show();
    // Returns the event loop's exit code as the process status.
    return app.exec();
}
