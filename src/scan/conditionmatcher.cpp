// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/conditionmatcher.h"

#include "formats/condition.h"
#include "scan/linematcher.h"

#include <QRegularExpression>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace
{

// Whether needle occurs in text, code unit for code unit, as QStringView::contains() with
// Qt::CaseSensitive finds it. The places where both the needle's first and last unit are found,
// eight at a time where the processor allows, are compared whole: for the short texts of cells
// that beats the general search, which prepares a table on each call.
bool containsText(QStringView text, QStringView needle)
{
    const qsizetype length = needle.size();
    if (length == 0) {
        return true;
    }
    if (length > text.size()) {
        return false;
    }
    const char16_t *const units = text.utf16();
    const char16_t *const wanted = needle.utf16();
    const char16_t first = wanted[0];
    const char16_t last = wanted[length - 1];
    const qsizetype places = text.size() - length + 1;
    const auto matchesAt = [&](qsizetype i) {
        return std::memcmp(units + i, wanted, size_t(length) * sizeof(char16_t)) == 0;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi16(short(first));
    const __m128i lasts = _mm_set1_epi16(short(last));
    for (; i + 8 <= places; i += 8) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i atLast =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i + length - 1));
        // Two mask bits per code unit.
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(atFirst, firsts), _mm_cmpeq_epi16(atLast, lasts))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (matchesAt(i + bit / 2)) {
                return true;
            }
            mask &= mask - 1;
            mask &= mask - 1;
        }
    }
#endif
    for (; i < places; ++i) {
        if (units[i] == first && units[i + length - 1] == last && matchesAt(i)) {
            return true;
        }
    }
    return false;
}

} // namespace

ConditionMatcher::ConditionMatcher(const Condition &condition)
    : m_column(condition.column())
    , m_kind(condition.kind())
{
    switch (m_kind) {
    case Condition::Kind::Exact:
    case Condition::Kind::Contains:
        m_criteria = condition.criteria();
        break;
    case Condition::Kind::RegularExpression:
        // No pattern options: the pattern says what it needs, as the user wrote it.
        m_regularExpression =
            std::make_unique<LineMatcher>(QRegularExpression(condition.criteria()));
        break;
    }
}

ConditionMatcher::ConditionMatcher(const ConditionMatcher &other)
    : m_column(other.m_column)
    , m_kind(other.m_kind)
    , m_criteria(other.m_criteria)
    , m_regularExpression(other.m_regularExpression
                              ? std::make_unique<LineMatcher>(other.m_regularExpression->pattern())
                              : nullptr)
{}

ConditionMatcher::ConditionMatcher(ConditionMatcher &&) noexcept = default;
ConditionMatcher &ConditionMatcher::operator=(ConditionMatcher &&) noexcept = default;
ConditionMatcher::~ConditionMatcher() = default;

bool ConditionMatcher::matches(QStringView text)
{
    switch (m_kind) {
    case Condition::Kind::Exact:
        return text == QStringView(m_criteria);
    case Condition::Kind::Contains:
        return containsText(text, m_criteria);
    case Condition::Kind::RegularExpression:
        return m_regularExpression->match(text, true);
    }
    Q_UNREACHABLE();
    return false;
}
