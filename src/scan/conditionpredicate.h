// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/conditionmatcher.h"
#include "scan/recordpredicate.h"

#include <memory>
#include <vector>

class Condition;
class PcrePattern;
class QRegularExpression;

/**
 * A line passes when one of a list of conditions matches a cell of it, as the log table parses
 * and shows the line (LineParser), or, inverted, when none does: the filters of a format (shown
 * when one matches, or when none does) and the condition of a search.
 *
 * Made on the GUI thread from a parser and conditions, which it copies (see RecordPredicate).
 */
class ConditionPredicate : public RecordPredicate
{
public:
    // passWhenMatched: whether a line passes when a condition matches it (else when none does).
    ConditionPredicate(const QRegularExpression &parser,
                       const std::vector<const Condition *> &conditions, bool passWhenMatched);
    ~ConditionPredicate() override;

    std::unique_ptr<Tester> tester() const override;

private:
    class ConditionTester;

    std::shared_ptr<const PcrePattern> m_parser;
    int m_columnCount = 0;
    // Only the conditions on a column of the parser: the others hold for no line.
    std::vector<ConditionMatcher> m_conditions;
    bool m_passWhenMatched;
};
