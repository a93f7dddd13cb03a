// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/recordcondition.h"

#include "formats/condition.h"
#include "formats/conditionio.h"

RecordCondition::RecordCondition() = default;

RecordCondition::~RecordCondition() = default;

void RecordCondition::setText(const QString &text, const QHash<QString, int> &columnMap)
{
    m_text = text;
    reparse(columnMap);
}

void RecordCondition::reparse(const QHash<QString, int> &columnMap)
{
    ConditionIO::ParseResult result = ConditionIO::parse(m_text, columnMap);
    if (auto *condition = std::get_if<std::unique_ptr<Condition>>(&result))
        m_condition = std::move(*condition);
    else
        m_condition.reset();
}
