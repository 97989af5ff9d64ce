// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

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
    QStringList paths; // HTML files and folders, in the order given
    // "--version": print the program's version and do nothing else.
    bool showVersion = false;

    // Parses the arguments after the program name. The result is the options, or the text that
    // explains what is wrong with them (for the usage message). "--help" gives the empty text.
    static std::variant<BatchOptions, QString> parse(const QStringList &arguments);
    // The usage text, one option a line.
    static QString usage();
};
