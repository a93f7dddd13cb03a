// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/condition.h"

#include <QString>
#include <QStringView>

#include <memory>

class LineMatcher;

/**
 * Decides whether a condition holds for the text of a cell: the one place that matches
 * conditions, for the table's highlights, the filters and searches. What the condition tests is
 * copied (the column, the criteria), and a regular expression ("~") is compiled by PCRE2 once, so
 * that a format may change or drop the condition meanwhile. A regular expression matches as
 * QRegularExpression::match() with no options would, through PCRE2 directly rather than through a
 * match object per cell.
 *
 * Made on the GUI thread from a condition. A copy shares the compiled expression and has match
 * results of its own, so each thread that tests cells works on a copy of its own.
 */
class ConditionMatcher
{
public:
    explicit ConditionMatcher(const Condition &condition);
    ConditionMatcher(const ConditionMatcher &other);
    ConditionMatcher &operator=(const ConditionMatcher &) = delete;
    ConditionMatcher(ConditionMatcher &&) noexcept;
    ConditionMatcher &operator=(ConditionMatcher &&) noexcept;
    ~ConditionMatcher();

    // The column of the table whose cells it tests.
    int column() const { return m_column; }

    // Whether the condition holds for the text of a cell as the table shows it: well-formed
    // UTF-16 without characters below U+0020 other than the tab (the table makes them visible).
    bool matches(QStringView text);

private:
    int m_column = -1;
    Condition::Kind m_kind;
    // The text that an exact or contains condition compares with.
    QString m_criteria;
    // The compiled expression of a regular expression condition; null for the other kinds.
    std::unique_ptr<LineMatcher> m_regularExpression;
};
