// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// How an HTML file reaches the engine so that its characters arrive right. A page that names its
// character set (byte-order mark or <meta>) or holds only ASCII goes as it is. Any other page would be
// read in the engine's default character set, so its encoding is found (undeclaredCharset) and the
// engine reads a UTF-8 copy with a byte-order mark, resolving relative references against the
// original's address.
class HtmlInput
{
public:
    // Looks at fileName; localeCodeSet is the code set of the user's locale, in which the program writes
    // its own files. Throws WordError when the file cannot be read or the copy cannot be written.
    HtmlInput(const QString &fileName, const QByteArray &localeCodeSet);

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
    // The character set a page that declares none is converted from; empty when it goes as it is (it
    // declares one, or holds only ASCII). Valid UTF-8 is UTF-8. Otherwise uchardet decides, except that a
    // guess of a single-byte character set gives way to a locale code set other than UTF-8 that reads the
    // page cleanly: uchardet takes short Chinese texts, such as our own advertisement file written in a
    // GBK locale, for a Western code page.
    static QByteArray undeclaredCharset(const QByteArray &page, const QByteArray &localeCodeSet);

private:
    QString m_readPath;
    QString m_baseUrl;
    QByteArray m_convertedFrom;
    std::unique_ptr<QTemporaryDir> m_copyDir;
};
