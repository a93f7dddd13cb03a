// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/regexcondition.h"

RegExCondition::RegExCondition(int column, const QRegularExpression &expression)
    : Condition(column)
    , m_expression(expression)
{
    // Compiled now, not on the first cell it is applied to.
    m_expression.optimize();
}

bool RegExCondition::matches(const QString &text) const
{
    return m_expression.match(text).hasMatch();
}
