// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/WriteAdSnippet.h"

#include "platform/CodePage.h"
#include "platform/SafeFile.h"

#include <QStringList>

namespace {

const QString kSnippetFileName = QStringLiteral("ADSCode.html");
const QString kHead = QStringLiteral("<html><head><title>ads</title></head><body>");
const QString kTail = QStringLiteral("</body></html>");

// Lines as a memo's line list sees them: CR LF, lone CR and lone LF each end a line, a break at the
// very end opens no empty line, and a NUL ends the text.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype end = text.indexOf(QChar(u'\0'));
    if (end < 0)
        end = text.size();
    qsizetype start = 0;
    while (start < end) {
        qsizetype stop = start;
        while (stop < end && text.at(stop) != u'\r' && text.at(stop) != u'\n')
            ++stop;
        lines.append(text.mid(start, stop - start));
        if (stop < end && text.at(stop) == u'\r')
            ++stop;
        if (stop < end && text.at(stop) == u'\n')
            ++stop;
        start = stop;
    }
    return lines;
}

} // namespace

AdSnippetError::AdSnippetError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QByteArray AdSnippetBytes(const QString &memoText, const QByteArray &codeSet)
{
    QString content;
    for (const QString &line : splitLines(kHead + memoText + kTail))
        content += line + QStringLiteral("\r\n");
    QByteArray bytes = CodePage::isUtf8(codeSet) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += CodePage::encode(content, codeSet);
    return bytes;
}

void WriteAdSnippet(const QString &programDir, const QString &memoText, const QByteArray &codeSet)
{
    const QString path = programDir + kSnippetFileName;
    QByteArray bytes;
    try {
        bytes = AdSnippetBytes(memoText, codeSet);
    } catch (const std::exception &error) {
        throw AdSnippetError(
            QStringLiteral("无法创建文件 \"%1\"。%2").arg(path, QString::fromUtf8(error.what())));
    }
    // Written aside and renamed into place, so a failed write leaves the earlier file whole. Only when
    // the folder refuses new files but the file itself is writable is it rewritten in place.
    SafeFile::WriteOptions options;
    options.directWriteFallback = true;
    try {
        SafeFile::replaceFile(path, bytes, options);
    } catch (const SafeFileError &error) {
        throw AdSnippetError(QStringLiteral("无法创建文件 \"%1\"。%2").arg(path, error.reason()));
    }
}
