// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/highlight.h"

#include "formats/condition.h"
#include "formats/conditionio.h"
#include "formats/logformat.h"

Highlight::Highlight(LogFormat *logFormat)
    : m_logFormat(logFormat)
{}

Highlight::~Highlight() = default;

void Highlight::setConditionText(const QString &text)
{
    m_conditionText = text;
    updateCondition();
}

void Highlight::updateCondition()
{
    reparse();
    m_logFormat->notifyHighlightChanged(this);
}

void Highlight::reparse()
{
    // A text that does not parse leaves no condition; the message is for the editor to show.
    ConditionIO::ParseResult result = ConditionIO::parse(m_conditionText, m_logFormat->columnMap());
    if (auto *condition = std::get_if<std::unique_ptr<Condition>>(&result))
        m_condition = std::move(*condition);
    else
        m_condition.reset();
}

void Highlight::setScope(HighlightScope scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    m_logFormat->notifyHighlightChanged(this);
}

void Highlight::setBgColor(const OptionalColor &color)
{
    m_bgColor = color;
    m_logFormat->notifyHighlightChanged(this);
}

void Highlight::setFgColor(const OptionalColor &color)
{
    m_fgColor = color;
    m_logFormat->notifyHighlightChanged(this);
}
