// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "conversion/GetBaseName.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <memory>
#include <pcre2.h>

namespace {

struct CodeFree
{
    void operator()(pcre2_code *code) const { pcre2_code_free(code); }
};
struct MatchDataFree
{
    void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
};

// Compiled once; a compiled pattern may be matched from several threads at a time.
const pcre2_code *basePattern()
{
    static const std::unique_ptr<pcre2_code, CodeFree> code = [] {
        static constexpr char16_t pattern[] = u"^(.*?)\\.ht\\w+";
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        return std::unique_ptr<pcre2_code, CodeFree>(
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                          PCRE2_CASELESS | PCRE2_DOTALL, &errorCode, &errorOffset, nullptr));
    }();
    return code.get();
}

} // namespace

QString GetBaseName(const QString &name)
{
    if (name.isEmpty())
        return name;
    const pcre2_code *code = basePattern();
    if (!code)
        return name;
    const std::unique_ptr<pcre2_match_data, MatchDataFree> match(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!match)
        return name;
    // Code units, not UTF: the pattern's literals are ASCII, so a stray surrogate cannot make it fail.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(name.utf16()),
                               static_cast<PCRE2_SIZE>(name.size()), 0, 0, match.get(), nullptr);
    if (rc < 2)
        return name;
    const PCRE2_SIZE *groups = pcre2_get_ovector_pointer(match.get());
    return name.mid(static_cast<qsizetype>(groups[2]), static_cast<qsizetype>(groups[3] - groups[2]));
}
