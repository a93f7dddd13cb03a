// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/**
 * What a highlight, a filter or a search tests in one cell of the log table: a column, a kind of
 * comparison and the criteria text, as ConditionIO::parse made them of the text the user wrote.
 * A plain value: the column is an index of the table (the value of the format's column map for
 * the name the user wrote), and the criteria of a regular expression is a valid pattern.
 *
 * It does not match anything itself: a ConditionMatcher (scan) made from it does, so that there is
 * one place that decides what a condition holds for.
 */
class Condition
{
public:
    enum class Kind
    {
        // The cell's text equals the criteria ("=", "=="; case-sensitive, no trimming).
        Exact,
        // The cell's text contains the criteria ("contains"; case-sensitive).
        Contains,
        // The criteria, a regular expression, matches anywhere in the cell's text ("~"; no
        // implicit anchors, no pattern options but those the pattern sets itself).
        RegularExpression,
    };

    Condition(int column, Kind kind, const QString &criteria);

    int column() const { return m_column; }
    Kind kind() const { return m_kind; }
    const QString &criteria() const { return m_criteria; }

    friend bool operator==(const Condition &a, const Condition &b)
    {
        return a.m_column == b.m_column && a.m_kind == b.m_kind && a.m_criteria == b.m_criteria;
    }
    friend bool operator!=(const Condition &a, const Condition &b) { return !(a == b); }

private:
    int m_column;
    Kind m_kind;
    QString m_criteria;
};
