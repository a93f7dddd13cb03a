// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/coloritem.h"

// Fixed height and a width that may grow, so items in one row share that row's width.
ColorItem::ColorItem(const QString &text, const OptionalColor &color)
    : QToolButton(nullptr)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setAutoRaise(true);
    setCheckable(true);
    if (!text.isEmpty()) {
        setText(text);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

ColorItem::~ColorItem() = default;

// Stores the value only; the icon and the checked state are left to the caller, as
// ColorWidget::syncCheckedItem does for the custom item.
void ColorItem::setColor(const OptionalColor &color)
{
    m_color = color;
}
