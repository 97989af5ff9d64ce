// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The main window's modal boxes and pickers, injected so that tests answer them in advance.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Called by ShowTip: information icon, OK button.
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    // Called when the engine cannot be reached: no icon, titled with the application's title.
    virtual void plain(QWidget *parent, const QString &text) = 0;
    // Called where the default error box of an event handler would show an error.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Called by "添加文件(&F)": the chosen files in order, or an empty list when cancelled.
    virtual QStringList openFileNames(QWidget *parent, const QString &filter,
                                      const QString &defaultSuffix) = 0;
    // Called on the main thread for the update question: a Yes/No box without icon that leaves the
    // window usable. Returns at once; answered runs later on the main thread, true for Yes.
    virtual void question(QWidget *parent, const QString &title, const QString &text,
                          std::function<void(bool yes)> answered) = 0;
    // Called by BrowseForFolder: the chosen folder without a trailing separator (except "/"),
    // or an empty text when cancelled.
    virtual QString existingDirectory(QWidget *parent, const QString &title, const QString &root) = 0;
};
