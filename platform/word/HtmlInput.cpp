// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/HtmlInput.h"

#include "platform/CodePage.h"
#include "platform/word/WordError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <stdexcept>
#include <uchardet/uchardet.h>

namespace {

// Only this much of the page is searched for a <meta> declaration; one that comes later is not
// seen, and such a page is treated as declaring no character set.
constexpr qsizetype DeclarationWindow = 64 * 1024;
// Enough text for a confident guess; a 20 MB page need not be read twice in full.
constexpr qsizetype DetectionWindow = 4 * 1024 * 1024;

// True for an empty page as well, so an empty page goes to the engine as it is.
bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

bool isValidUtf8(const QByteArray &bytes)
{
    // The whole array is decoded in one stateless call, so hasError covers both invalid and
    // truncated sequences; the decoded text itself is not used.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Character sets that code characters in more than one byte, as uchardet names them.
bool isMultiByte(const QByteArray &charset)
{
    // A prefix match covers variants: "UTF-16LE" matches "UTF-", and "GB18030" matches "GB".
    for (const char *prefix : {"UTF-", "GB", "BIG5", "EUC-", "SHIFT_JIS", "ISO-2022-", "HZ"}) {
        if (charset.startsWith(prefix))
            return true;
    }
    return false;
}

bool decodesCleanly(const QByteArray &bytes, const QByteArray &codeSet)
{
    try {
        // A replacement character in the result counts as a failed read, and so does a code set
        // that CodePage cannot handle.
        return !CodePage::decode(bytes, codeSet).contains(QChar::ReplacementCharacter);
    } catch (const std::runtime_error &) {
        return false;
    }
}

} // namespace

QByteArray HtmlInput::declaredCharset(const QByteArray &page)
{
    // Byte-order marks are checked before any <meta>, so a mark decides the character set even
    // when a declaration says otherwise.
    if (page.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (page.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (page.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    // <meta charset="x"> and <meta http-equiv="Content-Type" content="text/html; charset=x">
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\b[^>]*?\bcharset\s*=\s*["']?\s*([A-Za-z0-9._:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // fromLatin1 maps each byte to one character, so the pattern can match in any byte encoding.
    // For example, content="text/html; charset=windows-1252" captures windows-1252.
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(page.left(DeclarationWindow)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QByteArray HtmlInput::detectCharset(const QByteArray &bytes)
{
    const uchardet_t detector = uchardet_new();
    const QByteArray sample = bytes.left(DetectionWindow);
    QByteArray result;
    // Only the first DetectionWindow bytes are fed to the detector. If feeding them fails, result
    // stays empty, and the detector is freed on every path.
    if (uchardet_handle_data(detector, sample.constData(), static_cast<size_t>(sample.size())) == 0) {
        uchardet_data_end(detector);
        result = uchardet_get_charset(detector);
    }
    uchardet_delete(detector);
    return result;
}

QByteArray HtmlInput::undeclaredCharset(const QByteArray &page, const QByteArray &localeCodeSet)
{
    // A declared character set or pure ASCII means no conversion is needed; checking UTF-8
    // validity next keeps uchardet from misnaming a valid UTF-8 page.
    if (!declaredCharset(page).isEmpty() || isAscii(page))
        return {};
    if (isValidUtf8(page))
        return "UTF-8";
    const QByteArray guess = detectCharset(page).toUpper();
    // For example, a GBK page written in a GBK locale: if uchardet guesses WINDOWS-1252, which is
    // single-byte, and GBK decodes the page without replacements, the result is GBK.
    if (!CodePage::isUtf8(localeCodeSet) && !isMultiByte(guess) && decodesCleanly(page, localeCodeSet))
        return localeCodeSet;
    // An ASCII guess is treated as no conversion, the same as the pure-ASCII case above.
    return guess == "ASCII" ? QByteArray() : guess;
}

HtmlInput::HtmlInput(const QString &fileName, const QByteArray &localeCodeSet)
    : m_readPath(fileName),
      m_baseUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded))
{
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly))
        throw WordError("Cannot read " + fileName.toStdString() + ": " + source.errorString().toStdString());
    const QByteArray page = source.readAll();
    const QByteArray charset = undeclaredCharset(page, localeCodeSet);
    // No character set to convert from: the temporary folder is never made, and readPath stays the
    // original file.
    if (charset.isEmpty())
        return;

    QString text;
    try {
        text = CodePage::decode(page, charset);
    } catch (const std::runtime_error &) {
        return; // a character set iconv does not know: the engine reads the page as it is
    }

    // m_readPath and m_convertedFrom change only after the whole copy has been written; any
    // failure before that throws.
    m_copyDir = std::make_unique<QTemporaryDir>();
    const QString copyPath = m_copyDir->filePath(QStringLiteral("page.html"));
    QFile copy(copyPath);
    if (!m_copyDir->isValid() || !copy.open(QIODevice::WriteOnly))
        throw WordError("Cannot write a UTF-8 copy of " + fileName.toStdString());
    // The leading byte-order mark makes the engine read the copy as UTF-8, because
    // declaredCharset-style detection puts the mark ahead of everything else.
    const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
    if (copy.write(utf8) != utf8.size() || !copy.flush())
        throw WordError("Cannot write a UTF-8 copy of " + fileName.toStdString());
    m_readPath = copyPath;
    m_convertedFrom = charset;
}
