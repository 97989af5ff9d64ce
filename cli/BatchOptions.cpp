// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "cli/BatchOptions.h"

#include "run/FileListFill.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace {

// A whole number of decimal digits and nothing else; none when the text is not one or overflows.
std::optional<int> wholeNumber(const QString &text)
{
    // The pattern turns away what toInt alone would accept, such as "+5"; an all-digit text too
    // large for an int, such as 99999999999, leaves ok false and gives none, while 007 gives 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const int number = digits.match(text).hasMatch() ? text.toInt(&ok, 10) : 0;
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The command line as Qt's parser sees it, read into the options one group at a time; each step gives
// the text that explains what is wrong, or an empty text.
class Arguments
{
public:
    Arguments()
    {
        // A single dash with a word is read as a long option, so -out works like --out instead of
        // splitting into -o -u -t.
        m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        m_parser.addOptions({m_out, m_timeout, m_adFile, m_adHead, m_adTail, m_deleteSource, m_format, m_jobs,
                             m_recycle, m_enginePerFile, m_nul, m_quiet, m_help, m_version});
    }

    bool parse(const QStringList &arguments)
    {
        // The parser takes the first element as the program name, so one is put in front of the
        // arguments.
        return m_parser.parse(QStringList{QStringLiteral("quillmaker-batch")} + arguments);
    }
    QString errorText() const { return m_parser.errorText(); }
    bool wantsHelp() const { return m_parser.isSet(m_help); }
    bool wantsVersion() const { return m_parser.isSet(m_version); }

    // Required, and it must name an existing folder; it is stored as an absolute path with a
    // trailing separator, so files can be named by appending to it.
    QString readOutputFolder(BatchOptions &options) const
    {
        if (!m_parser.isSet(m_out))
            return QStringLiteral("--out DIR is required.");
        const QString text = m_parser.value(m_out);
        const QFileInfo folder(text);
        if (text.isEmpty() || !folder.isDir())
            return QStringLiteral("The output folder '%1' does not exist.").arg(text);
        options.outputFolder = FileListFill::withTrailingSeparator(folder.absoluteFilePath());
        return {};
    }

    QString readTimeout(BatchOptions &options) const
    {
        // Without --timeout the option's default stays; with it, any all-digit value is taken, 0
        // included.
        if (!m_parser.isSet(m_timeout))
            return {};
        const QString text = m_parser.value(m_timeout);
        if (!wholeNumber(text))
            return QStringLiteral("--timeout needs a whole number of seconds, not '%1'.").arg(text);
        options.timeoutText = text;
        return {};
    }

    QString readAdvertisement(BatchOptions &options) const
    {
        // Both placement switches are recorded before the checks: placements need a file and a
        // file needs a placement, so --ad-head alone or --ad-file alone is refused.
        options.adHead = m_parser.isSet(m_adHead);
        options.adTail = m_parser.isSet(m_adTail);
        if (!m_parser.isSet(m_adFile))
            return options.adHead || options.adTail
                       ? QStringLiteral("--ad-head and --ad-tail need --ad-file.")
                       : QString();
        options.adFile = m_parser.value(m_adFile);
        if (!options.adHead && !options.adTail)
            return QStringLiteral("--ad-file needs --ad-head, --ad-tail or both.");
        return {};
    }

    QString readFormat(BatchOptions &options) const
    {
        // Without --format the default format stays.
        if (!m_parser.isSet(m_format))
            return {};
        const QString name = m_parser.value(m_format);
        if (name == QLatin1String("doc"))
            options.format = DocumentFormat::Word97;
        else if (name == QLatin1String("docx"))
            options.format = DocumentFormat::Word2007;
        else
            return QStringLiteral("--format is doc or docx, not '%1'.").arg(name);
        return {};
    }

    QString readCounts(BatchOptions &options) const
    {
        // --jobs is checked before --recycle, so with both wrong the message names --jobs.
        if (QString problem = readCount(m_jobs, options.jobs); !problem.isEmpty())
            return problem;
        return readCount(m_recycle, options.recycleAfter);
    }

    QString readSwitchesAndPaths(BatchOptions &options) const
    {
        options.deleteSource = m_parser.isSet(m_deleteSource);
        options.enginePerFile = m_parser.isSet(m_enginePerFile);
        options.quiet = m_parser.isSet(m_quiet);
        options.nulSeparated = m_parser.isSet(m_nul);
        // The path "-" is a positional argument like any other and may stand beside files and
        // folders.
        options.paths = m_parser.positionalArguments();
        if (options.paths.isEmpty())
            return QStringLiteral("Name at least one HTML file or folder.");
        // -0 only changes how standard input is split, so it is refused without "-".
        if (options.nulSeparated && !options.paths.contains(QStringLiteral("-")))
            return QStringLiteral("-0/--null needs the path '-' (paths from standard input).");
        return {};
    }

private:
    QString readCount(const QCommandLineOption &option, int &value) const
    {
        if (!m_parser.isSet(option))
            return {};
        const QString text = m_parser.value(option);
        const std::optional<int> number = wholeNumber(text);
        // A number below 1 is refused as well as a non-number: --jobs 0 gives "--jobs needs a
        // whole number of 1 or more, not '0'."
        if (!number || *number < 1)
            return QStringLiteral("--%1 needs a whole number of 1 or more, not '%2'.")
                .arg(option.names().constFirst(), text);
        value = *number;
        return {};
    }

    QCommandLineParser m_parser;
    const QCommandLineOption m_out{QStringLiteral("out"), QString(), QStringLiteral("DIR")};
    const QCommandLineOption m_timeout{QStringLiteral("timeout"), QString(), QStringLiteral("SECONDS")};
    const QCommandLineOption m_adFile{QStringLiteral("ad-file"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption m_adHead{QStringLiteral("ad-head")};
    const QCommandLineOption m_adTail{QStringLiteral("ad-tail")};
    const QCommandLineOption m_deleteSource{QStringLiteral("delete-source")};
    const QCommandLineOption m_format{QStringLiteral("format"), QString(), QStringLiteral("FORMAT")};
    const QCommandLineOption m_jobs{QStringLiteral("jobs"), QString(), QStringLiteral("N")};
    const QCommandLineOption m_recycle{QStringLiteral("recycle"), QString(), QStringLiteral("M")};
    const QCommandLineOption m_enginePerFile{QStringLiteral("engine-per-file")};
    // The one option with two names, so -0 and --null both set it.
    const QCommandLineOption m_nul{QStringList{QStringLiteral("0"), QStringLiteral("null")}};
    const QCommandLineOption m_quiet{QStringLiteral("quiet")};
    const QCommandLineOption m_help{QStringLiteral("help")};
    const QCommandLineOption m_version{QStringLiteral("version")};
};

} // namespace

std::variant<BatchOptions, QString> BatchOptions::parse(const QStringList &arguments)
{
    Arguments parsed;
    // Unknown options and missing option values are reported with Qt's own error text.
    if (!parsed.parse(arguments))
        return parsed.errorText();
    // Help wins over everything else, --version included, and is reported as the empty problem.
    if (parsed.wantsHelp())
        return QString();

    BatchOptions options;
    // With --version no other check runs, so even a line without --out is accepted.
    if (parsed.wantsVersion()) {
        options.showVersion = true;
        return options;
    }
    // In the order the usage names them, so the first wrong option is the one explained.
    for (QString problem :
         {parsed.readOutputFolder(options), parsed.readTimeout(options), parsed.readAdvertisement(options),
          parsed.readFormat(options), parsed.readCounts(options), parsed.readSwitchesAndPaths(options)}) {
        // The braced list runs every reader, left to right, before the loop starts, so options is
        // filled completely, but only the first non-empty problem is returned.
        if (!problem.isEmpty())
            return problem;
    }
    return options;
}

QString BatchOptions::usage()
{
    // The recycle default is filled in from RunSettings, so the usage always shows the value the
    // run uses.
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
        .arg(RunSettings::DefaultRecycle);
}
