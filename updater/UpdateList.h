// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The update list UpdateList.ini: one RunFile element naming the program to start afterwards, and
// file elements naming what to download where.
struct UpdateList
{
    // The program name of the first RunFile element, untrimmed; empty when there is none.
    QString runFile;
    // Each file element, delimiters included, that holds both `name=` and `path="`, in text order.
    QStringList entries;
};

// One entry's own values; empty when the entry has no match.
struct UpdateEntry
{
    QString name;
    QString path;
};

// Decodes the body as UTF-8 (not well-formed: an empty list), takes the text through the code set
// as the program's own text is, and finds the elements, letter case counting.
UpdateList parseUpdateList(const QByteArray &body, const QByteArray &codeSet);

UpdateEntry readUpdateEntry(const QString &entry);
