// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "settings/IniFile.h"

#include "platform/SafeFile.h"
#include "settings/IniError.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <stdexcept>
#include <utility>

namespace {

// Byte ranges of one line: its content [begin, end) and its terminator [end, next).
struct Line
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// Where a key stands in the file; -1 for what is missing.
struct Location
{
    qsizetype sectionLine = -1;
    qsizetype keyLine = -1;
    qsizetype lastFilledLine = -1; // last non-blank line of the section, its header included
    qsizetype valueBegin = -1;     // first byte after the key's "="
};

// UTF-8 as it stands: a U+FEFF at the start of a name or value is a character of it, not a byte-order
// mark (the file's own mark is skipped by splitLines), or a stored text would come back changed.
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

QString unquote(const QString &value)
{
    if (value.size() >= 2 && isQuote(value.front()) && value.front() == value.back())
        return value.mid(1, value.size() - 2);
    return value;
}

// The stored form of a value: quoted when the reader would otherwise drop its outer blanks or quotes.
QString storedForm(const QString &value)
{
    if (value.isEmpty())
        return value;
    const bool blankAtEnds = isBlank(value.front()) || isBlank(value.back());
    const bool quotedAlready = value.size() >= 2 && isQuote(value.front()) && value.front() == value.back();
    return blankAtEnds || quotedAlready ? u'"' + value + u'"' : value;
}

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype begin = pos;
    while (pos < bytes.size()) {
        const char c = bytes.at(pos);
        if (c == '\n' || c == '\r') {
            const qsizetype end = pos;
            pos += (c == '\r' && pos + 1 < bytes.size() && bytes.at(pos + 1) == '\n') ? 2 : 1;
            lines.append({begin, end, pos});
            begin = pos;
        } else {
            ++pos;
        }
    }
    if (begin < bytes.size())
        lines.append({begin, bytes.size(), bytes.size()});
    return lines;
}

// The terminator that new lines get: the file's own first one, else LF.
QByteArray lineEnding(const QByteArray &bytes, const QList<Line> &lines)
{
    for (const Line &line : lines) {
        if (line.next > line.end)
            return bytes.mid(line.end, line.next - line.end);
    }
    return QByteArray("\n");
}

// The section name of a header line ("[name]"), or nothing for any other line.
std::optional<QString> sectionName(QByteArrayView content)
{
    qsizetype from = 0;
    while (from < content.size() && isBlank(content.at(from)))
        ++from;
    if (from == content.size() || content.at(from) != '[')
        return std::nullopt;
    const QByteArrayView rest = content.sliced(from + 1);
    const qsizetype close = rest.indexOf(']');
    return trimBlanks(fromUtf8(close < 0 ? rest : rest.first(close)));
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Location locate(const QByteArray &bytes, const QList<Line> &lines, const QString &section, const QString &key)
{
    Location where;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView content =
            QByteArrayView(bytes).sliced(lines[i].begin, lines[i].end - lines[i].begin);
        if (const std::optional<QString> name = sectionName(content)) {
            if (where.sectionLine >= 0)
                break; // the first matching section is the one that counts
            if (sameName(*name, section))
                where.sectionLine = where.lastFilledLine = i;
            continue;
        }
        if (where.sectionLine < 0)
            continue;
        if (!trimBlanks(fromUtf8(content)).isEmpty())
            where.lastFilledLine = i;
        const qsizetype equals = content.indexOf('=');
        if (equals < 0 || !sameName(trimBlanks(fromUtf8(content.first(equals))), key))
            continue;
        // The value's own line keeps everything before the value, blanks after "=" included.
        qsizetype valueOffset = equals + 1;
        while (valueOffset < content.size() && isBlank(content.at(valueOffset)))
            ++valueOffset;
        where.keyLine = i;
        where.valueBegin = lines[i].begin + valueOffset;
        break;
    }
    return where;
}

// The file's bytes; none when it does not exist.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IniError::readFailed(path);
    return file.readAll();
}

void checkName(const QString &name, const char *what)
{
    if (name.isEmpty() || name.contains(u'\n') || name.contains(u'\r') || name != trimBlanks(name))
        throw std::invalid_argument(std::string("invalid INI ") + what + " name");
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const QByteArray bytes = readBytes(m_path);
    const QList<Line> lines = splitLines(bytes);
    const Location where = locate(bytes, lines, section, key);
    if (where.keyLine < 0)
        return std::nullopt;
    const Line &line = lines[where.keyLine];
    return unquote(trimBlanks(fromUtf8(bytes.mid(where.valueBegin, line.end - where.valueBegin))));
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return cutToReadLimit(value(section, key).value_or(defaultValue));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    checkName(section, "section");
    checkName(key, "key");
    if (section.contains(u']') || key.contains(u'=') || key.startsWith(u'['))
        throw std::invalid_argument("invalid INI section or key name");
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw IniError::writeFailed(m_path);

    QByteArray bytes;
    try {
        bytes = readBytes(m_path);
    } catch (const IniError &) {
        throw IniError::writeFailed(m_path);
    }
    const QList<Line> lines = splitLines(bytes);
    const QByteArray eol = lineEnding(bytes, lines);
    const Location where = locate(bytes, lines, section, key);
    const QByteArray stored = storedForm(value).toUtf8();
    const QByteArray keyLine = key.toUtf8() + '=' + stored;

    if (where.keyLine >= 0) {
        const Line &line = lines[where.keyLine];
        bytes = bytes.left(where.valueBegin) + stored + bytes.mid(line.end);
    } else if (where.sectionLine >= 0) {
        const Line &last = lines[where.lastFilledLine];
        if (last.next == last.end) // the section ends the file without a final line break
            bytes += eol + keyLine + eol;
        else
            bytes.insert(last.next, keyLine + eol);
    } else {
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            bytes += eol;
        bytes += '[' + section.toUtf8() + ']' + eol + keyLine + eol;
    }

    SafeFile::WriteOptions options;
    options.directWriteFallback = true;
    try {
        SafeFile::replaceFile(m_path, bytes, options);
    } catch (const SafeFileError &) {
        throw IniError::writeFailed(m_path);
    }
}

QString IniFile::cutToReadLimit(const QString &value)
{
    if (value.size() <= MaxValueLength)
        return value;
    const qsizetype length =
        value.at(MaxValueLength - 1).isHighSurrogate() ? MaxValueLength - 1 : MaxValueLength;
    return value.left(length);
}
