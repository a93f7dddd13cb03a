// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/filter.h"

#include "formats/condition.h"
#include "formats/conditionio.h"
#include "formats/logformat.h"

Filter::Filter(LogFormat *logFormat)
    : m_logFormat(logFormat)
{}

Filter::~Filter() = default;

void Filter::setConditionText(const QString &text)
{
    m_conditionText = text;
    updateCondition();
}

void Filter::updateCondition()
{
    reparse();
    m_logFormat->notifyFilterChanged(this);
}

void Filter::reparse()
{
    // A text that does not parse leaves no condition; the message is for the editor to show.
    ConditionIO::ParseResult result = ConditionIO::parse(m_conditionText, m_logFormat->columnMap());
    if (auto *condition = std::get_if<std::unique_ptr<Condition>>(&result))
        m_condition = std::move(*condition);
    else
        m_condition.reset();
}
