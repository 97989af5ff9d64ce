// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The advertisement file could not be written; message() is meant for the user's error box.
class AdSnippetError : public std::runtime_error
{
public:
    explicit AdSnippetError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The exact bytes of ADSCode.html for the memo text: the text wrapped into a small HTML document, cut
// into lines at CR LF, lone CR and lone LF (a NUL ends the text), each line followed by CR LF, encoded in
// the code set (unrepresentable characters become its default character), with a UTF-8 byte-order mark
// first only when the code set is UTF-8.
QByteArray AdSnippetBytes(const QString &memoText, const QByteArray &codeSet);

// Replaces programDir + "ADSCode.html" (programDir ends with '/') with AdSnippetBytes. Throws
// AdSnippetError when the file cannot be created or written.
void WriteAdSnippet(const QString &programDir, const QString &memoText, const QByteArray &codeSet);
