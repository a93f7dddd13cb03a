// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/pcrepattern.h"

#include <QRegularExpression>

#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace
{

// The compile options QRegularExpression gives the engine for its pattern options.
uint32_t compileOptions(QRegularExpression::PatternOptions options)
{
    static constexpr std::pair<QRegularExpression::PatternOption, uint32_t> engineOptions[] = {
        {QRegularExpression::CaseInsensitiveOption, PCRE2_CASELESS},
        {QRegularExpression::DotMatchesEverythingOption, PCRE2_DOTALL},
        {QRegularExpression::MultilineOption, PCRE2_MULTILINE},
        {QRegularExpression::ExtendedPatternSyntaxOption, PCRE2_EXTENDED},
        {QRegularExpression::InvertedGreedinessOption, PCRE2_UNGREEDY},
        {QRegularExpression::DontCaptureOption, PCRE2_NO_AUTO_CAPTURE},
        {QRegularExpression::UseUnicodePropertiesOption, PCRE2_UCP},
    };
    uint32_t result = PCRE2_UTF;
    for (const auto &[option, engineOption] : engineOptions) {
        if (options & option) {
            result |= engineOption;
        }
    }
    return result;
}

pcre2_code *compile(const QString &pattern, uint32_t options)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *const code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                      options, &error, &errorOffset, nullptr);
    if (code) {
        // Without the compiler for this processor the engine interprets the pattern, as it does
        // for QRegularExpression: slower, same results.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    }
    return code;
}

} // namespace

PcrePattern::PcrePattern(const QRegularExpression &expression)
{
    if (!expression.isValid()) {
        return;
    }
    const QString pattern = expression.pattern();
    const uint32_t options = compileOptions(expression.patternOptions());
    m_code = compile(pattern, options);
    if (!m_code) {
        return;
    }
    // The faster form only where every line break character of the pattern's newline convention
    // is a control character (not so for "any", which counts U+0085, U+2028 and U+2029).
    uint32_t newline = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_NEWLINE, &newline);
    if (newline != PCRE2_NEWLINE_ANY) {
        m_dotAllCode = compile(pattern, options | PCRE2_DOTALL);
    }
}

PcrePattern::~PcrePattern()
{
    pcre2_code_free(m_dotAllCode);
    pcre2_code_free(m_code);
}
