// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/conditionmatcher.h"

#include "core/linematcher.h"
#include "formats/containscondition.h"
#include "formats/exactcondition.h"
#include "formats/regexcondition.h"

// The kind is worked out once here from the condition's dynamic type, so matches() switches on a
// stored value and casts nothing per cell.
ConditionMatcher::ConditionMatcher(const Condition &condition)
    : m_column(condition.column())
{
    if (const auto *exact = dynamic_cast<const ExactCondition *>(&condition)) {
        m_kind = Kind::Exact;
        m_criteria = exact->criteria();
    } else if (const auto *contains = dynamic_cast<const ContainsCondition *>(&condition)) {
        m_kind = Kind::Contains;
        m_criteria = contains->criteria();
    } else if (const auto *regex = dynamic_cast<const RegExCondition *>(&condition)) {
        m_kind = Kind::RegularExpression;
        m_regularExpression = std::make_unique<LineMatcher>(regex->expression());
    } else {
        qWarning("A condition of an unknown kind matches no cell");
    }
}

// A unique_ptr cannot be copied, so a copy builds its own LineMatcher from the same pattern and
// shares no matcher with the original.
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
    case Kind::Exact:
        // Exact compares the whole cell, case-sensitively: "ERROR" matches "ERROR" but not "ERROR
        // " or "error".
        return text == QStringView(m_criteria);
    case Kind::Contains:
        // Case-sensitive substring test: "err" matches "stderr" but not "ERR"; an empty criteria
        // string is contained in every cell.
        return text.contains(QStringView(m_criteria), Qt::CaseSensitive);
    case Kind::RegularExpression:
        // Only this kind has a LineMatcher: the constructor and the copy constructor create one
        // exactly when the kind is RegularExpression.
        return m_regularExpression->match(text, true);
    case Kind::Never:
        break;
    }
    // Never and any kind without its own case match nothing.
    return false;
}
