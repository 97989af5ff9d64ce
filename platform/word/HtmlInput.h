// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// How an HTML file reaches the engine so that its characters arrive right. A page that names its
// character set (byte-order mark or <meta>) or holds only ASCII goes as it is. Any other page would be
// read in the engine's default character set, so its encoding is detected and the engine reads a UTF-8
// copy with a byte-order mark, resolving relative references against the original's address.
class HtmlInput
{
public:
    // Looks at fileName. Throws WordError when it cannot be read or the copy cannot be written.
    explicit HtmlInput(const QString &fileName);

    // The file the engine reads: the original or the UTF-8 copy (which lives as long as this object).
    QString readPath() const { return m_readPath; }
    // The original's file URL: the base of the page's relative references.
    QString baseUrl() const { return m_baseUrl; }
    // The character set the original was converted from; empty when the original is read as it is.
    QByteArray convertedFrom() const { return m_convertedFrom; }

    // The character set that the start of a page names: a byte-order mark or a <meta> declaration in the
    // first 64 KiB; empty when it names none.
    static QByteArray declaredCharset(const QByteArray &page);
    // The character set uchardet detects in the bytes; empty when it detects none.
    static QByteArray detectCharset(const QByteArray &bytes);

private:
    QString m_readPath;
    QString m_baseUrl;
    QByteArray m_convertedFrom;
    std::unique_ptr<QTemporaryDir> m_copyDir;
};
