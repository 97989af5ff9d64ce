// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>

// The size column: a byte count divided by 1000, written with exactly two decimals. The quotient's
// decimal form to 18 significant digits is rounded half away from zero at the second decimal, so
// a value that lands just below a half in binary (0.005 in single precision) rounds down.
namespace SizeText {

// Formats a non-negative value with two decimals, the given decimal separator and no grouping.
QString format(long double kilobytes, const QString &decimalPoint);

// Add-files route: the quotient in extended precision (5 bytes give 0.01).
QString forChosenFile(qint64 bytes, const QString &decimalPoint);

// Folder route: the quotient held in single precision first (5 bytes give 0.00).
QString forFolderEntry(qint64 bytes, const QString &decimalPoint);

} // namespace SizeText
