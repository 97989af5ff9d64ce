// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/RegexPattern.h"

// Must be defined before pcre2.h to select the 16-bit API, whose code units are QString's own, so
// text is passed without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>
#include <stdexcept>

struct RegexPattern::Compiled
{
    // Owned here and freed with the object.
    pcre2_code *code = nullptr;
    ~Compiled() { pcre2_code_free(code); }
};

namespace {

PCRE2_SPTR codeUnits(const QString &text)
{
    // No copy: the pointer stays valid only while text lives unchanged.
    return reinterpret_cast<PCRE2_SPTR>(text.utf16());
}

struct MatchDataFree
{
    void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
};

} // namespace

RegexPattern::RegexPattern(const QString &pattern, Case letterCase, Units units)
    : m_compiled(std::make_unique<Compiled>())
{
    // DOTALL on every pattern; UTF checking is added only when matching by characters.
    uint32_t options = PCRE2_DOTALL;
    if (units == Units::Characters)
        options |= PCRE2_UTF;
    if (letterCase == Case::Insensitive)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The pattern's length is passed explicitly, so no terminating zero is needed.
    m_compiled->code = pcre2_compile(codeUnits(pattern), static_cast<PCRE2_SIZE>(pattern.size()), options,
                                     &error, &offset, nullptr);
    if (!m_compiled->code)
        throw std::invalid_argument("bad pattern: " + pattern.toStdString());
}

RegexPattern::~RegexPattern() = default;

std::optional<RegexPattern::Match> RegexPattern::match(const QString &subject, qsizetype from) const
{
    // from may equal the length, so a pattern that matches empty text can still match at the end.
    if (from < 0 || from > subject.size())
        return std::nullopt;
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(m_compiled->code, nullptr));
    const int rc = pcre2_match(m_compiled->code, codeUnits(subject), static_cast<PCRE2_SIZE>(subject.size()),
                               static_cast<PCRE2_SIZE>(from), 0, data.get(), nullptr);
    // In character mode, text that is not valid UTF-16 fails like text without a match.
    if (rc <= 0)
        return std::nullopt;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data.get());
    Match found;
    // Offsets are in UTF-16 code units, the same units as QString indices, so mid takes them
    // directly.
    found.start = static_cast<qsizetype>(ovector[0]);
    found.end = static_cast<qsizetype>(ovector[1]);
    found.whole = subject.mid(found.start, found.end - found.start);
    // A group that took no part in the match leaves group1 empty.
    if (rc > 1 && ovector[2] != PCRE2_UNSET)
        found.group1 =
            subject.mid(static_cast<qsizetype>(ovector[2]), static_cast<qsizetype>(ovector[3] - ovector[2]));
    return found;
}

QString RegexPattern::firstGroup(const QString &subject) const
{
    const std::optional<Match> found = match(subject);
    return found ? found->group1 : QString();
}

QList<RegexPattern::Match> RegexPattern::allMatches(const QString &subject) const
{
    QList<Match> matches;
    qsizetype from = 0;
    while (std::optional<Match> found = match(subject, from)) {
        // An empty match would be found again at the same place; step over one character.
        from = found->end > found->start ? found->end : found->end + 1;
        matches.append(std::move(*found));
    }
    return matches;
}
