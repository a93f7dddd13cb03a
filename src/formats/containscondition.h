// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/condition.h"

#include <QString>

// Matches a cell whose text contains the criteria, compared case-sensitively.
class ContainsCondition : public Condition
{
public:
    ContainsCondition(int column, const QString &criteria);

    bool matches(QStringView text) const override;

    QString criteria() const { return m_criteria; }

private:
    QString m_criteria;
};
