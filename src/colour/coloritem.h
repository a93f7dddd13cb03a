// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/colorvalue.h"

#include <QToolButton>

/**
 * One checkable choice in the colour button's popup, carrying the colour it stands for (none for
 * "None" and, until it is given one, for "Custom..."). Created without a parent; the popup's
 * layout adopts it. It has no signals of its own: the button group of its ColorWidget reports
 * clicks.
 */
class ColorItem : public QToolButton
{
    Q_OBJECT
public:
    // An empty text gives an icon-only item; otherwise the text stands beside the icon.
    ColorItem(const QString &text, const OptionalColor &color);
    ~ColorItem() override;

    OptionalColor color() const { return m_color; }
    void setColor(const OptionalColor &color);

private:
    OptionalColor m_color;
};
