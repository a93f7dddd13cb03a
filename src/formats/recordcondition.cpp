// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/recordcondition.h"

#include "formats/conditionio.h"

void RecordCondition::setText(const QString &text, const QHash<QString, int> &columnMap)
{
    m_text = text;
    reparse(columnMap);
}

void RecordCondition::reparse(const QHash<QString, int> &columnMap)
{
    const ConditionIO::ParseResult result = ConditionIO::parse(m_text, columnMap);
    // A failed parse clears any earlier condition, so one parsed against an old column map never
    // outlives a text that no longer parses; the text itself is kept for later reparse().
    if (const auto *condition = std::get_if<Condition>(&result))
        m_condition = *condition;
    else
        m_condition.reset();
}
