// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "online/CheckForUpdate.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Runs the update check with the production process start and exit, so that a test can watch the
// hand-off from outside: answers the question from its arguments and takes the updater's bytes
// from a file. Prints "before exit" at the hand-off; exits with 3 when the check returns.
// Arguments: server address, running version, program folder, "yes" or "no", updater file.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    UpdateCheckContext context;
    context.server = args[1];
    context.appVersion = args[2];
    context.programDir = args[3];
    context.askYesNo = [answer = args[4]](const QString &, const QString &) {
        return answer == QLatin1String("yes");
    };
    context.updaterBytes = [path = args[5]]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
    context.beforeExit = [] {
        std::fputs("before exit\n", stdout);
        std::fflush(stdout);
    };
    CheckForUpdate(context);
    std::fputs("kept running\n", stdout);
    return 3;
}
