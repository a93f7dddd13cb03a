// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/recordcondition.h"

#include <QString>

class Condition;
class LogFormat;

/**
 * What a highlight and a filter have in common: the format that owns them and their condition.
 * Every change is told to the format through notifyFormat(), which each kind of record routes to
 * the format's signal for its kind.
 */
class FormatRecord
{
public:
    FormatRecord(const FormatRecord &) = delete;
    FormatRecord &operator=(const FormatRecord &) = delete;

    LogFormat *logFormat() const { return m_logFormat; }

    QString conditionText() const { return m_condition.text(); }
    // The condition text parsed against the format's current column map; null when it does
    // not parse.
    const Condition *condition() const { return m_condition.condition(); }
    // Always re-parses and notifies, even when the text is unchanged.
    void setConditionText(const QString &text);
    // Re-parses the condition text against the format's column map and notifies the format.
    void updateCondition();

protected:
    explicit FormatRecord(LogFormat *logFormat);
    virtual ~FormatRecord();
    // Re-parses the condition without notifying; the format announces the change itself.
    void reparse();
    // Tells the format that this record changed.
    virtual void notifyFormat() = 0;

private:
    LogFormat *const m_logFormat;
    RecordCondition m_condition;
};
