// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateList.h"

#include "platform/CodePage.h"
#include "platform/RegexPattern.h"

#include <QStringDecoder>

namespace {

// Stateless decoding plus the hasError check turns any malformed byte into an empty string. An
// empty body also gives empty, and parseUpdateList returns an empty list for both.
QString decodeStrictUtf8(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    return utf8.hasError() ? QString() : text;
}

QString firstGroup(const char *pattern, const QString &text)
{
    // Letter case counts, so "[runfile" or "[FILE" is not matched.
    return RegexPattern(QString::fromLatin1(pattern), RegexPattern::Case::Sensitive).firstGroup(text);
}

} // namespace

UpdateList parseUpdateList(const QByteArray &body, const QByteArray &codeSet)
{
    const QString decoded = decodeStrictUtf8(body);
    if (decoded.isEmpty())
        return {};
    // A character the code set lacks becomes '?' here, as it does in every text of the program.
    const QString text = CodePage::decode(CodePage::encode(decoded, codeSet), codeSet);

    UpdateList list;
    list.runFile = firstGroup(R"re(\[RunFile name\="(.*?)"\]\[\/RunFile\])re", text);
    const RegexPattern fileElement(QStringLiteral(R"re(\[file(.*?)\]\[\/file\])re"),
                                   RegexPattern::Case::Sensitive);
    // The check is uneven: name= may be unquoted, but path must be followed by a quote.
    for (const RegexPattern::Match &element : fileElement.allMatches(text)) {
        if (element.whole.contains(QLatin1String("name=")) &&
            element.whole.contains(QLatin1String("path=\"")))
            list.entries.append(element.whole);
    }
    return list;
}

UpdateEntry readUpdateEntry(const QString &entry)
{
    return {firstGroup(R"re(name="(.*?)")re", entry), firstGroup(R"re(path="(.*?)")re", entry)};
}
