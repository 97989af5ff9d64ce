// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/DocumentFormat.h"
#include "run/RunSettings.h"

#include <QString>
#include <QStringList>
#include <variant>

// What the batch command was asked to do.
struct BatchOptions
{
    QString outputFolder;                        // absolute, with its trailing "/"
    QString timeoutText = QStringLiteral("180"); // seconds per job, a decimal integer of 0 or more
    QString adFile;                              // HTML fragment inserted into every document; empty: none
    bool adHead = false;
    bool adTail = false;
    bool deleteSource = false;
    DocumentFormat format = DocumentFormat::Word97;
    int jobs = 0;                                   // files converted side by side; 0: one per usable CPU
    int recycleAfter = RunSettings::DefaultRecycle; // files an engine converts before it is replaced
    bool enginePerFile = false;                     // start and quit an engine for every file
    bool nulSeparated = false; // paths read from standard input end with NUL, not a line break
    bool quiet = false;        // no line per file; the summary stays
    QStringList paths; // HTML files and folders, in the order given; "-" reads paths from standard input
    // "--version": print the program's version and do nothing else.
    bool showVersion = false;

    // Parses the arguments after the program name. The result is the options, or the text that
    // explains what is wrong with them (for the usage message). "--help" gives the empty text.
    static std::variant<BatchOptions, QString> parse(const QStringList &arguments);
    // The usage text, one option a line.
    static QString usage();
};
