// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/colorvalue.h"
#include "formats/recordcondition.h"

#include <QString>

class LogFormat;

// Whether a highlight colours the matching cell or its whole row. The values are also the item
// indexes of the scope combo box ("Cell", "Row"), and the file stores them as "cell" and "row".
// A plain enumeration, so both Cell and HighlightScope::Cell name a value.
enum HighlightScope : int
{
    Cell = 0,
    Row = 1
};

/**
 * A highlight rule of a LogFormat: a condition on one column and up to two colours. Created and
 * owned only by its LogFormat (addHighlight()); it keeps its address while it is in the format's
 * list. Every change goes through the format, which emits highlightChanged(row) and changed().
 */
class Highlight
{
public:
    ~Highlight();
    Highlight(const Highlight &) = delete;
    Highlight &operator=(const Highlight &) = delete;

    LogFormat *logFormat() const { return m_logFormat; }

    QString conditionText() const { return m_condition.text(); }
    // The condition text parsed against the format's current column map; null when it does
    // not parse.
    const Condition *condition() const { return m_condition.condition(); }
    // Always re-parses and notifies, even when the text is unchanged.
    void setConditionText(const QString &text);
    // Re-parses the condition text against the format's column map and notifies the format.
    void updateCondition();

    HighlightScope scope() const { return m_scope; }
    // Notifies only when the scope changes.
    void setScope(HighlightScope scope);

    OptionalColor bgColor() const { return m_bgColor; }
    // Always notifies.
    void setBgColor(const OptionalColor &color);
    OptionalColor fgColor() const { return m_fgColor; }
    // Always notifies.
    void setFgColor(const OptionalColor &color);

private:
    friend class LogFormat;
    explicit Highlight(LogFormat *logFormat);
    // Re-parses the condition without notifying; the format announces the change itself.
    void reparse();

    LogFormat *const m_logFormat;
    RecordCondition m_condition;
    HighlightScope m_scope = Cell;
    OptionalColor m_bgColor;
    OptionalColor m_fgColor;
};
