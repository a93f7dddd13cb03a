// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/filter.h"

#include "formats/logformat.h"

// Routes a filter's changes to its owning format, which announces them through its filter signal.
Filter::Filter(LogFormat *logFormat)
    : FormatRecord(logFormat)
{}

Filter::~Filter() = default;

void Filter::notifyFormat()
{
    logFormat()->notifyFilterChanged(this);
}
