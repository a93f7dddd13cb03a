// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/exactcondition.h"

// A condition on one column that holds only when the cell text equals the criteria character for
// character.
ExactCondition::ExactCondition(int column, const QString &criteria)
    : Condition(column)
    , m_criteria(criteria)
{}

bool ExactCondition::matches(QStringView text) const
{
    return text == QStringView(m_criteria);
}
