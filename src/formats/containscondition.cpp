// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/containscondition.h"

// A condition on one column that holds when the cell text contains the criteria; an empty criteria
// matches every cell.
ContainsCondition::ContainsCondition(int column, const QString &criteria)
    : Condition(column)
    , m_criteria(criteria)
{}

bool ContainsCondition::matches(QStringView text) const
{
    return text.contains(QStringView(m_criteria), Qt::CaseSensitive);
}
