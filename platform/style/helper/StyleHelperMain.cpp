// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// quillmaker-style: the style pre-pass's browser engine, kept running by a conversion's engine slot.
// Reads one JSON request per line on standard input ({"page", "charset", "out"}), answers one JSON line
// on standard output ({"ok": true} or {"ok": false, "error": "..."}), and ends at the end of its input.
#include "platform/style/helper/StyleSession.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void answer(const QString &error)
{
    QJsonObject reply{{QStringLiteral("ok"), error.isEmpty()}};
    if (!error.isEmpty())
        reply.insert(QStringLiteral("error"), error);
    const QByteArray line = QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // No display, no graphics card; as root the browser's sandbox cannot run (scripts are off and every
    // request outside the page's folder is blocked either way).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-software-rasterizer");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without a session (a service, CI) Qt would make a lasting runtime folder under /tmp; ours goes with us.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quillmaker-style"));

    StyleSession session;
    QByteArray input;
    bool busy = false;
    bool ended = false;
    QSocketNotifier reader(STDIN_FILENO, QSocketNotifier::Read);
    std::function<void()> next = [&] {
        if (busy)
            return;
        const qsizetype end = input.indexOf('\n');
        if (end < 0) {
            // The input has ended and every request is answered.
            if (ended)
                QGuiApplication::quit();
            return;
        }
        const QJsonObject request = QJsonDocument::fromJson(input.left(end)).object();
        input.remove(0, end + 1);
        busy = true;
        session.style({request.value(QStringLiteral("page")).toString(),
                       request.value(QStringLiteral("charset")).toString().toLatin1(),
                       request.value(QStringLiteral("out")).toString()},
                      [&](const QString &error) {
                          answer(error);
                          busy = false;
                          QMetaObject::invokeMethod(&app, next, Qt::QueuedConnection);
                      });
    };
    QObject::connect(&reader, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            reader.setEnabled(false);
            ended = true;
        } else {
            input.append(buffer, n);
        }
        next();
    });
    return QGuiApplication::exec();
}
