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
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption recycle(QStringLiteral("recycle"), QString(), QStringLiteral("M"));
    const QCommandLineOption enginePerFile(QStringLiteral("engine-per-file"));
    const QCommandLineOption nul(QStringList{QStringLiteral("0"), QStringLiteral("null")});
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({out, timeout, adFile, adHead, adTail, deleteSource, format, jobs, recycle,
                       enginePerFile, nul, quiet, help, version});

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

    if (parser.isSet(format)) {
        const QString name = parser.value(format);
        if (name == QLatin1String("doc"))
            options.format = DocumentFormat::Word97;
        else if (name == QLatin1String("docx"))
            options.format = DocumentFormat::Word2007;
        else
            return QStringLiteral("--format is doc or docx, not '%1'.").arg(name);
    }
    const auto count = [&parser](const QCommandLineOption &option, int &value) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString text = parser.value(option);
        bool ok = false;
        const int number = digits.match(text).hasMatch() ? text.toInt(&ok, 10) : 0;
        if (!ok || number < 1)
            return QStringLiteral("--%1 needs a whole number of 1 or more, not '%2'.")
                .arg(option.names().constFirst(), text);
        value = number;
        return QString();
    };
    if (parser.isSet(jobs)) {
        if (const QString problem = count(jobs, options.jobs); !problem.isEmpty())
            return problem;
    }
    if (parser.isSet(recycle)) {
        if (const QString problem = count(recycle, options.recycleAfter); !problem.isEmpty())
            return problem;
    }
    options.enginePerFile = parser.isSet(enginePerFile);
    options.quiet = parser.isSet(quiet);
    options.nulSeparated = parser.isSet(nul);

    options.paths = parser.positionalArguments();
    if (options.paths.isEmpty())
        return QStringLiteral("Name at least one HTML file or folder.");
    if (options.nulSeparated && !options.paths.contains(QStringLiteral("-")))
        return QStringLiteral("-0/--null needs the path '-' (paths from standard input).");
    return options;
}

QString BatchOptions::usage()
{
    return QStringLiteral(
               "Usage: quillmaker-batch --out DIR [--timeout SECONDS] [--ad-file FILE --ad-head --ad-tail]\n"
               "                        [--delete-source] [--format doc|docx] [--jobs N] [--recycle M]\n"
               "                        [--engine-per-file] [-0] [--quiet] PATH...\n"
               "Converts HTML files into Word documents in DIR, several side by side, each through a warm\n"
               "office engine of its own.\n"
               "  PATH               an HTML file, or a folder whose .html/.htm files are gathered with its\n"
               "                     subfolders; - reads paths from standard input, one per line\n"
               "  --out DIR          existing folder that receives the documents\n"
               "  --timeout N        seconds one file may take (default 180)\n"
               "  --ad-file FILE     HTML fragment to insert into every document, at the head (--ad-head),\n"
               "                     the tail (--ad-tail) or both\n"
               "  --delete-source    delete each HTML file after its successful conversion\n"
               "  --format FORMAT    doc (Word 97-2003, the default) or docx (Word 2007-365)\n"
               "  --jobs N           files converted side by side (default: the CPUs this process may use)\n"
               "  --recycle M        files an engine converts before it is replaced (default %1)\n"
               "  --engine-per-file  start and quit an engine for every file\n"
               "  -0, --null         paths from standard input end with a NUL byte (find -print0)\n"
               "  --quiet            no line per file, only the summary\n"
               "  --version          print the program's version and exit\n"
               "Prints one line per file as it finishes (path, tab, status) and a summary; on a terminal a\n"
               "progress line on standard error. The exit code is 0 when every file was converted, 1 when\n"
               "one was not, 2 for wrong arguments, 130 or 143 when Ctrl-C or SIGTERM ended the run.\n")
        .arg(DefaultRecycle);
}
