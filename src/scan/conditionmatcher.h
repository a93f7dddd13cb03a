// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class Condition;
class LineMatcher;

/**
 * A condition made ready for testing many cells, on any thread: what the condition tests is
 * copied (the criteria, the column), and a regular expression ("~") is compiled by PCRE2 once,
 * so that a format may change or drop the condition meanwhile. matches() gives exactly what
 * Condition::matches() gives; a regular expression goes through PCRE2 directly rather than
 * through a QRegularExpression match object per cell.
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
    enum class Kind
    {
        Exact,
        Contains,
        RegularExpression,
        // A kind of condition this matcher does not know: it holds for no cell.
        Never,
    };

    int m_column = -1;
    Kind m_kind = Kind::Never;
    QString m_criteria;
    std::unique_ptr<LineMatcher> m_regularExpression;
};
