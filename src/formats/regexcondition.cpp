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

bool RegExCondition::matches(QStringView text) const
{
    // A string over the view's characters, not a copy of them.
    const QString subject = QString::fromRawData(text.data(), int(text.size()));
    return m_expression.match(subject).hasMatch();
}
