// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/linematcher.h"

#include "scan/pcrepattern.h"

// PCRE2 must know its code unit width before pcre2.h is included; 16 bits matches the UTF-16 of
// QString.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

LineMatcher::LineMatcher(const QRegularExpression &expression)
    : LineMatcher(std::make_shared<const PcrePattern>(expression))
{}

LineMatcher::LineMatcher(std::shared_ptr<const PcrePattern> pattern)
    : m_pattern(std::move(pattern))
{
    // Without compiled code there is no match data or context, so match() always returns false.
    if (!m_pattern->code()) {
        return;
    }
    // The match data is sized for the pattern's groups, and the ovector pointer is kept for
    // reading group offsets.
    m_matchData = pcre2_match_data_create_from_pattern(m_pattern->code(), nullptr);
    m_matchContext = pcre2_match_context_create(nullptr);
    if (m_matchData) {
        m_ovector = pcre2_get_ovector_pointer(m_matchData);
    }
    static_assert(unset == PCRE2_UNSET, "the engine marks unset groups otherwise");
}

LineMatcher::~LineMatcher()
{
    pcre2_jit_stack_free(m_jitStack);
    pcre2_match_context_free(m_matchContext);
    pcre2_match_data_free(m_matchData);
}

bool LineMatcher::match(QStringView text, bool withoutControlCharacters)
{
    // The count is cleared first so that a failed match leaves no groups from the previous line.
    m_setGroups = 0;
    if (!m_matchData || !m_matchContext) {
        return false;
    }
    // The dot-all code is used only when the caller says the text has no control characters and
    // the pattern has that variant.
    pcre2_code *const code = withoutControlCharacters && m_pattern->dotAllCode()
                                 ? m_pattern->dotAllCode()
                                 : m_pattern->code();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    int result =
        pcre2_match(code, subject, length, 0, PCRE2_NO_UTF_CHECK, m_matchData, m_matchContext);
    // A JIT stack is created only after the default one overflows, then kept for later matches. If
    // creating it fails, a later call tries again.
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
    // result is the highest set group plus one: 2 means the whole match and group 1 were set.
    m_setGroups = result;
    return true;
}
