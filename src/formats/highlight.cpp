// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/highlight.h"

#include "formats/logformat.h"

Highlight::Highlight(LogFormat *logFormat)
    : FormatRecord(logFormat)
{}

Highlight::~Highlight() = default;

void Highlight::notifyFormat()
{
    // The format finds this record's row by address and emits highlightChanged(row), then
    // changed(); for a record not in its list nothing is emitted, and every setter below routes
    // through here.
    logFormat()->notifyHighlightChanged(this);
}

void Highlight::setScope(HighlightScope scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    notifyFormat();
}

void Highlight::setBgColor(const OptionalColor &color)
{
    m_bgColor = color;
    notifyFormat();
}

void Highlight::setFgColor(const OptionalColor &color)
{
    m_fgColor = color;
    notifyFormat();
}
