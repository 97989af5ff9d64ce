// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/CodePage.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <memory>
#include <stdexcept>

namespace {

// Deleter for an iconv descriptor held as void, so the unique_ptr below closes it on every exit
// path, throws included.
struct IconvCloser
{
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openConverter(const QByteArray &to, const QByteArray &from)
{
    // iconv_open takes the target code set first, then the source; it reports failure with
    // (iconv_t)-1, not null.
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("unknown code set: " + to.toStdString() + " / " + from.toStdString());
    return IconvHandle(cd);
}

// Converts one whole chunk; returns false when the input holds a sequence the target cannot take.
bool convertChunk(iconv_t cd, const char *in, size_t inLen, QByteArray &out)
{
    char *inPtr = const_cast<char *>(in);
    size_t inLeft = inLen;
    char buffer[64];
    // E2BIG only means the 64-byte buffer is full: its bytes are kept and the loop runs again with
    // the rest of the input.
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG)
            return false;
    }
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // A call with null input flushes any shift state, so a stateful target ends in its initial
    // state.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    return true;
}

} // namespace

namespace CodePage {

QByteArray systemCodeSet()
{
    // nl_langinfo answers for the C locale until the program adopts the user's locale.
    static const QByteArray codeSet = [] {
        const char *previous = std::setlocale(LC_CTYPE, nullptr);
        // Copied, because the text setlocale returns may be overwritten by the next setlocale
        // call.
        const std::string saved = previous ? previous : "C";
        std::setlocale(LC_CTYPE, "");
        QByteArray result(nl_langinfo(CODESET));
        std::setlocale(LC_CTYPE, saved.c_str());
        // An empty answer falls back to the ASCII code set name.
        return result.isEmpty() ? QByteArray("ANSI_X3.4-1968") : result;
    }();
    return codeSet;
}

bool isUtf8(const QByteArray &codeSet)
{
    // Upper-cased first, so "utf-8" and "Utf8" count too; other spellings such as "UTF_8" do not.
    const QByteArray name = codeSet.toUpper();
    return name == "UTF-8" || name == "UTF8" || name == "65001";
}

QByteArray encode(const QString &text, const QByteArray &codeSet)
{
    if (isUtf8(codeSet))
        return text.toUtf8();
    // Source is UTF-32LE so that each character, surrogate pairs already joined by toUcs4, fits in
    // one 4-byte chunk.
    IconvHandle cd = openConverter(codeSet, "UTF-32LE");
    QByteArray out;
    out.reserve(text.size());
    // Character by character, so that one unrepresentable character costs only itself.
    for (const uint code : text.toUcs4()) {
        const char32_t ch = code;
        QByteArray piece;
        // A failed piece is dropped whole, even bytes it had already produced, and one '?' takes
        // its place: "aé" into a code set without é gives "a?".
        if (convertChunk(static_cast<iconv_t>(cd.get()), reinterpret_cast<const char *>(&ch), sizeof ch,
                         piece))
            out += piece;
        else
            out += '?';
        // Resets the converter's state so a failure cannot leave the next character
        // half-converted.
        iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

QString decode(const QByteArray &bytes, const QByteArray &codeSet)
{
    if (isUtf8(codeSet))
        return QString::fromUtf8(bytes);
    IconvHandle cd = openConverter("UTF-16LE", codeSet);
    QByteArray out;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        char *inPtr = const_cast<char *>(data);
        size_t inLeft = static_cast<size_t>(left);
        char buffer[256];
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(static_cast<iconv_t>(cd.get()), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        // Consumed bytes are counted from what iconv left unread, so a partly converted chunk
        // advances exactly that far.
        const qsizetype consumed = left - static_cast<qsizetype>(inLeft);
        data += consumed;
        left -= consumed;
        // Covers both an invalid sequence and one cut off at the end: a lead byte alone at the end
        // of the input gives one U+FFFD and ends the loop.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: one replacement character, then go on after the byte.
            const char16_t replacement = 0xFFFD;
            out.append(reinterpret_cast<const char *>(&replacement), 2);
            ++data;
            --left;
            iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
        }
    }
    // The output is collected as UTF-16LE bytes, two per code unit, so half its byte count is the
    // string's length.
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size() / 2);
}

} // namespace CodePage
