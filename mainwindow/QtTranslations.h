// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

class QCoreApplication;

// Loads Qt's own Chinese texts (qtbase_zh_CN, from the qt6-translations-l10n package) into app, so
// that Qt's dialogs and message box buttons speak the window's language whatever the user's locale.
// False when they are not installed; Qt's texts then stay English.
bool installQtChineseTranslations(QCoreApplication &app);
