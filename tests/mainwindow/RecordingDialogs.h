// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/Dialogs.h"

#include <QList>
#include <QStringList>
#include <functional>

// Boxes and pickers answered in advance: nothing modal ever opens in a test.
class RecordingDialogs : public Dialogs
{
public:
    struct Box
    {
        QString kind; // "information", "plain" or "error"
        QString title;
        QString text;
    };

    struct Question
    {
        QString title;
        QString text;
        std::function<void(bool yes)> answered; // the test answers through it
    };

    QList<Box> boxes;
    QList<Question> questions; // asked and not answered by the box itself
    QStringList nextFiles;     // the answer of the next open-file dialog (empty: cancelled)
    QString nextDirectory;     // the answer of the next folder picker (empty: cancelled)
    QStringList fileFilters;   // the filter of each open-file dialog shown
    QStringList folderTitles;

    void information(QWidget *, const QString &title, const QString &text) override
    {
        boxes.append({QStringLiteral("information"), title, text});
    }
    void plain(QWidget *, const QString &text) override
    {
        boxes.append({QStringLiteral("plain"), QString(), text});
    }
    void error(QWidget *, const QString &text) override
    {
        boxes.append({QStringLiteral("error"), QString(), text});
    }
    void question(QWidget *, const QString &title, const QString &text,
                  std::function<void(bool yes)> answered) override
    {
        questions.append({title, text, std::move(answered)});
    }
    QStringList openFileNames(QWidget *, const QString &filter, const QString &) override
    {
        fileFilters << filter;
        return nextFiles;
    }
    QString existingDirectory(QWidget *, const QString &title, const QString &) override
    {
        folderTitles << title;
        return nextDirectory;
    }
};
