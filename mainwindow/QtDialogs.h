// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "mainwindow/Dialogs.h"

// The real boxes and pickers.
class QtDialogs : public Dialogs
{
public:
    // Blocks until the box is closed, like every method here except question.
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void plain(QWidget *parent, const QString &text) override;
    // Shown with a critical icon and titled with the application's display name.
    void error(QWidget *parent, const QString &text) override;
    // Returns before any answer; the box owns itself and is deleted once closed.
    void question(QWidget *parent, const QString &title, const QString &text,
                  std::function<void(bool yes)> answered) override;
    // A modal file dialog; paths come back as Qt reports them, in the chosen order.
    QStringList openFileNames(QWidget *parent, const QString &filter, const QString &defaultSuffix) override;
    QString existingDirectory(QWidget *parent, const QString &title, const QString &root) override;
};
