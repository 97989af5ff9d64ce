// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/QtDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

void QtDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void QtDialogs::plain(QWidget *parent, const QString &text)
{
    // A local box shown with exec, so the call blocks until OK is pressed; the title is the
    // application's display name.
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void QtDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), text);
}

void QtDialogs::question(QWidget *parent, const QString &title, const QString &text,
                         std::function<void(bool yes)> answered)
{
    // Allocated on the heap and deleted by Qt when it closes, because this method returns before
    // the user answers.
    auto *box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The box is the connection's context, so the connection ends with the box; any result other
    // than the Yes button, such as No, reports false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [answered = std::move(answered)](int result) { answered(result == QMessageBox::Yes); });
    box->show();
}

QStringList QtDialogs::openFileNames(QWidget *parent, const QString &filter, const QString &defaultSuffix)
{
    // ExistingFiles lets the user pick several files, each of which must already exist; the
    // default suffix is added to a typed name that has none.
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogs::existingDirectory(QWidget *parent, const QString &title, const QString &root)
{
    // Qt returns an empty string when the picker is cancelled.
    return QFileDialog::getExistingDirectory(parent, title, root, QFileDialog::ShowDirsOnly);
}
