// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/colorvalue.h"
#include "formats/formatrecord.h"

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
class Highlight final : public FormatRecord
{
public:
    ~Highlight() override;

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
    void notifyFormat() override;

    HighlightScope m_scope = Cell;
    OptionalColor m_bgColor;
    OptionalColor m_fgColor;
};
