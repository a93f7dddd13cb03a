// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/filter.h"

#include "formats/logformat.h"

Filter::Filter(LogFormat *logFormat)
    : m_logFormat(logFormat)
{}

Filter::~Filter() = default;

void Filter::setConditionText(const QString &text)
{
    m_condition.setText(text, m_logFormat->columnMap());
    m_logFormat->notifyFilterChanged(this);
}

void Filter::updateCondition()
{
    reparse();
    m_logFormat->notifyFilterChanged(this);
}

void Filter::reparse()
{
    m_condition.reparse(m_logFormat->columnMap());
}
