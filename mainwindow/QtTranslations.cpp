// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "mainwindow/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtChineseTranslations(QCoreApplication &app)
{
    // Parented to the application, which then owns it and deletes it.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted at once after a failed load, so an unused translator does not stay alive until
        // the application ends.
        delete translator;
        return false;
    }
    // False when Qt refuses the translator; the translator then remains owned by app.
    return QCoreApplication::installTranslator(translator);
}
