// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/linematcher.h"

#include <QRegularExpression>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace
{

// The compile options QRegularExpression gives the engine for its pattern options.
uint32_t compileOptions(QRegularExpression::PatternOptions options)
{
    uint32_t result = PCRE2_UTF;
    if (options & QRegularExpression::CaseInsensitiveOption) {
        result |= PCRE2_CASELESS;
    }
    if (options & QRegularExpression::DotMatchesEverythingOption) {
        result |= PCRE2_DOTALL;
    }
    if (options & QRegularExpression::MultilineOption) {
        result |= PCRE2_MULTILINE;
    }
    if (options & QRegularExpression::ExtendedPatternSyntaxOption) {
        result |= PCRE2_EXTENDED;
    }
    if (options & QRegularExpression::InvertedGreedinessOption) {
        result |= PCRE2_UNGREEDY;
    }
    if (options & QRegularExpression::DontCaptureOption) {
        result |= PCRE2_NO_AUTO_CAPTURE;
    }
    if (options & QRegularExpression::UseUnicodePropertiesOption) {
        result |= PCRE2_UCP;
    }
    return result;
}

} // namespace

LineMatcher::LineMatcher(const QRegularExpression &expression)
{
    if (!expression.isValid()) {
        return;
    }
    const QString pattern = expression.pattern();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                      compileOptions(expression.patternOptions()), &error, &errorOffset, nullptr);
    if (!m_code) {
        return;
    }
    // Without the compiler for this processor the engine interprets the pattern, as it does for
    // QRegularExpression: slower, same results.
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);

    // The faster form only where every line break character of the pattern's newline convention
    // is a control character (not so for "any", which counts U+0085, U+2028 and U+2029).
    uint32_t newline = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_NEWLINE, &newline);
    if (newline != PCRE2_NEWLINE_ANY) {
        m_dotAllCode =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                          compileOptions(expression.patternOptions()) | PCRE2_DOTALL, &error,
                          &errorOffset, nullptr);
        if (m_dotAllCode) {
            pcre2_jit_compile(m_dotAllCode, PCRE2_JIT_COMPLETE);
        }
    }
    m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    m_matchContext = pcre2_match_context_create(nullptr);
}

LineMatcher::~LineMatcher()
{
    pcre2_jit_stack_free(m_jitStack);
    pcre2_match_context_free(m_matchContext);
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_dotAllCode);
    pcre2_code_free(m_code);
}

bool LineMatcher::match(QStringView text, bool withoutControlCharacters)
{
    m_setGroups = 0;
    if (!m_code || !m_matchData || !m_matchContext) {
        return false;
    }
    pcre2_code *const code = withoutControlCharacters && m_dotAllCode ? m_dotAllCode : m_code;
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    int result =
        pcre2_match(code, subject, length, 0, PCRE2_NO_UTF_CHECK, m_matchData, m_matchContext);
    if (result == PCRE2_ERROR_JIT_STACKLIMIT && !m_jitStack) {
        // QRegularExpression, too, retries with a stack of its own of up to 512 KiB.
        m_jitStack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
        if (m_jitStack) {
            pcre2_jit_stack_assign(m_matchContext, nullptr, m_jitStack);
            result = pcre2_match(code, subject, length, 0, PCRE2_NO_UTF_CHECK, m_matchData,
                                 m_matchContext);
        }
    }
    if (result <= 0) {
        // No match or an error, such as a limit reached: QRegularExpression reports no match.
        return false;
    }
    m_setGroups = result;
    return true;
}

int LineMatcher::capturedStart(int group) const
{
    if (group < 0 || group >= m_setGroups) {
        return -1;
    }
    const PCRE2_SIZE start = pcre2_get_ovector_pointer(m_matchData)[2 * group];
    return start == PCRE2_UNSET ? -1 : int(start);
}

int LineMatcher::capturedLength(int group) const
{
    if (group < 0 || group >= m_setGroups) {
        return 0;
    }
    const PCRE2_SIZE *const ovector = pcre2_get_ovector_pointer(m_matchData);
    if (ovector[2 * group] == PCRE2_UNSET) {
        return 0;
    }
    return int(ovector[2 * group + 1] - ovector[2 * group]);
}
