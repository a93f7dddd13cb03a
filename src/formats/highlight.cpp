// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/highlight.h"

#include "formats/logformat.h"

Highlight::Highlight(LogFormat *logFormat)
    : m_logFormat(logFormat)
{}

Highlight::~Highlight() = default;

void Highlight::setConditionText(const QString &text)
{
    m_condition.setText(text, m_logFormat->columnMap());
    m_logFormat->notifyHighlightChanged(this);
}

void Highlight::updateCondition()
{
    reparse();
    m_logFormat->notifyHighlightChanged(this);
}

void Highlight::reparse()
{
    m_condition.reparse(m_logFormat->columnMap());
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
