// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/conditionpredicate.h"

#include "formats/condition.h"
#include "records/recordview.h"
#include "scan/lineparser.h"
#include "scan/pcrepattern.h"

#include <QRegularExpression>

class ConditionPredicate::ConditionTester : public RecordPredicate::Tester
{
public:
    // Each tester copies the conditions, which share their compiled expressions but get match
    // results of their own, and gets its own parser and cell buffer. A tester therefore serves one
    // thread.
    explicit ConditionTester(const ConditionPredicate &predicate)
        : m_parser(predicate.m_parser, predicate.m_columnCount)
        , m_conditions(predicate.m_conditions)
        , m_cells(size_t(predicate.m_columnCount))
        , m_passWhenMatched(predicate.m_passWhenMatched)
    {}

    bool test(const RecordView &record) override
    {
        const QStringView line = record.text();
        // With no conditions, or a line the parser cannot split into cells, no condition matched:
        // the line passes only when the predicate is inverted.
        if (m_conditions.empty() || !m_parser.parse(line, m_cells.data())) {
            return !m_passWhenMatched;
        }
        // Read right after parse(), before the next parse overwrites it, and handed to each cell
        // test.
        const bool hadControlCharacters = m_parser.lastHadControlCharacters();
        // The first condition that holds decides the result; the order of the conditions changes
        // only how soon that happens.
        for (ConditionMatcher &condition : m_conditions) {
            if (LineParser::cellMatches(m_parser.lastText(), m_cells[size_t(condition.column())],
                                        condition, hadControlCharacters)) {
                return m_passWhenMatched;
            }
        }
        return !m_passWhenMatched;
    }

private:
    LineParser m_parser;
    std::vector<ConditionMatcher> m_conditions;
    std::vector<ParsedCell> m_cells;
    const bool m_passWhenMatched;
};

// The parser's capture groups are the table's columns. An invalid parser has 0 columns, so every
// condition is dropped and each test returns !passWhenMatched.
ConditionPredicate::ConditionPredicate(const QRegularExpression &parser,
                                       const std::vector<const Condition *> &conditions,
                                       bool passWhenMatched)
    : m_parser(std::make_shared<const PcrePattern>(parser))
    , m_columnCount(parser.isValid() ? parser.captureCount() : 0)
    , m_passWhenMatched(passWhenMatched)
{
    for (const Condition *condition : conditions) {
        // Null conditions, and conditions on a column the parser lacks, are dropped. A parser with
        // 3 groups keeps only conditions on columns 0, 1 and 2.
        if (condition && condition->column() >= 0 && condition->column() < m_columnCount) {
            m_conditions.emplace_back(*condition);
        }
    }
}

ConditionPredicate::~ConditionPredicate() = default;

std::unique_ptr<RecordPredicate::Tester> ConditionPredicate::tester() const
{
    return std::make_unique<ConditionTester>(*this);
}
