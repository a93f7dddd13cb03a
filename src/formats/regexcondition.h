// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/condition.h"

#include <QRegularExpression>

// Matches a cell in which the expression finds a match anywhere (no implicit anchors). The
// expression is copied and compiled at construction, not on its first match.
class RegExCondition : public Condition
{
public:
    RegExCondition(int column, const QRegularExpression &expression);

    bool matches(QStringView text) const override;

    const QRegularExpression &expression() const { return m_expression; }

private:
    QRegularExpression m_expression;
};
