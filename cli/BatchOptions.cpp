// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchOptions.h"

#include "run/FileListFill.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

std::variant<BatchOptions, QString> BatchOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(), QStringLiteral("SECONDS"));
    const QCommandLineOption adFile(QStringLiteral("ad-file"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption adHead(QStringLiteral("ad-head"));
    const QCommandLineOption adTail(QStringLiteral("ad-tail"));
    const QCommandLineOption deleteSource(QStringLiteral("delete-source"));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({out, timeout, adFile, adHead, adTail, deleteSource, help, version});

    if (!parser.parse(QStringList{QStringLiteral("quillmaker-batch")} + arguments))
        return parser.errorText();
    if (parser.isSet(help))
        return QString();

    BatchOptions options;
    if (parser.isSet(version)) {
        options.showVersion = true;
        return options;
    }
    if (!parser.isSet(out))
        return QStringLiteral("--out DIR is required.");
    const QFileInfo folder(parser.value(out));
    if (parser.value(out).isEmpty() || !folder.isDir())
        return QStringLiteral("The output folder '%1' does not exist.").arg(parser.value(out));
    options.outputFolder = FileListFill::withTrailingSeparator(folder.absoluteFilePath());

    if (parser.isSet(timeout)) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString text = parser.value(timeout);
        bool ok = false;
        const int seconds = digits.match(text).hasMatch() ? text.toInt(&ok, 10) : -1;
        if (!ok || seconds < 0)
            return QStringLiteral("--timeout needs a whole number of seconds, not '%1'.").arg(text);
        options.timeoutText = text;
    }

    options.adHead = parser.isSet(adHead);
    options.adTail = parser.isSet(adTail);
    if (parser.isSet(adFile)) {
        options.adFile = parser.value(adFile);
        if (!options.adHead && !options.adTail)
            return QStringLiteral("--ad-file needs --ad-head, --ad-tail or both.");
    } else if (options.adHead || options.adTail) {
        return QStringLiteral("--ad-head and --ad-tail need --ad-file.");
    }
    options.deleteSource = parser.isSet(deleteSource);

    options.paths = parser.positionalArguments();
    if (options.paths.isEmpty())
        return QStringLiteral("Name at least one HTML file or folder.");
    return options;
}

QString BatchOptions::usage()
{
    return QStringLiteral(
        "Usage: quillmaker-batch --out DIR [--timeout SECONDS] [--ad-file FILE --ad-head --ad-tail]\n"
        "                        [--delete-source] PATH...\n"
        "Converts HTML files into Word .doc files in DIR, one after another.\n"
        "  PATH             an HTML file, or a folder whose .html/.htm files are gathered with its "
        "subfolders\n"
        "  --out DIR        existing folder that receives the documents\n"
        "  --timeout N      seconds one file may take (default 180)\n"
        "  --ad-file FILE   HTML fragment to insert into every document, at the head (--ad-head),\n"
        "                   the tail (--ad-tail) or both\n"
        "  --delete-source  delete each HTML file after its successful conversion\n"
        "  --version        print the program's version and exit\n"
        "Prints one line per file (path, tab, status) and a summary; the exit code is 0 when every\n"
        "file was converted, 1 when one was not, 2 for wrong arguments.\n");
}
