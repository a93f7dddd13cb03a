// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

/**
 * A predicate on the text of one cell of the log table. The column is an index of the table
 * (the value of the format's column map for the name the user wrote). Conditions are built by
 * ConditionIO::parse and owned by the highlight or filter that holds them.
 */
class Condition
{
public:
    virtual ~Condition();
    Condition(const Condition &) = delete;
    Condition &operator=(const Condition &) = delete;

    // Takes a view, so that a cell can be tested where it lies in its line, without a copy.
    virtual bool matches(QStringView text) const = 0;

    int column() const { return m_column; }

protected:
    explicit Condition(int column);

private:
    int m_column;
};
