// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/formatrecord.h"

#include "formats/logformat.h"

// Keeps a record's condition text parsed against its format's column map. setConditionText and
// updateCondition parse again and then notify the format; reparse parses again without notifying.
FormatRecord::FormatRecord(LogFormat *logFormat)
    : m_logFormat(logFormat)
{}

FormatRecord::~FormatRecord() = default;

void FormatRecord::setConditionText(const QString &text)
{
    m_condition.setText(text, m_logFormat->columnMap());
    notifyFormat();
}

void FormatRecord::updateCondition()
{
    reparse();
    notifyFormat();
}

void FormatRecord::reparse()
{
    m_condition.reparse(m_logFormat->columnMap());
}
