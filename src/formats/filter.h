// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/recordcondition.h"

#include <QString>

class LogFormat;

/**
 * A filter rule of a LogFormat: a condition that selects lines to hide or to show, depending on
 * the format's filter mode. Created and owned only by its LogFormat (addFilter()); it keeps its
 * address while it is in the format's list. Changes are announced by the format with
 * filterChanged(row) and changed().
 */
class Filter
{
public:
    ~Filter();
    Filter(const Filter &) = delete;
    Filter &operator=(const Filter &) = delete;

    LogFormat *logFormat() const { return m_logFormat; }

    QString conditionText() const { return m_condition.text(); }
    // The condition text parsed against the format's current column map; null when it does
    // not parse.
    const Condition *condition() const { return m_condition.condition(); }
    // Always re-parses and notifies, even when the text is unchanged.
    void setConditionText(const QString &text);
    // Re-parses the condition text against the format's column map and notifies the format.
    void updateCondition();

private:
    friend class LogFormat;
    explicit Filter(LogFormat *logFormat);
    // Re-parses the condition without notifying; the format announces the change itself.
    void reparse();

    LogFormat *const m_logFormat;
    RecordCondition m_condition;
};
