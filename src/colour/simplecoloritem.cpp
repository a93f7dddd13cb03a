// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/simplecoloritem.h"

#include "colour/coloricon.h"

SimpleColorItem::SimpleColorItem(const QString &text, const OptionalColor &color)
    : ColorItem(text, color)
{
    setIcon(createColorIcon(color, iconSize()));
    // A swatch shows nothing a screen reader could read out: it goes by its colour's name.
    if (text.isEmpty() && color && !color->isAuto())
        setAccessibleName(color->toColor(QString()).name());
}

SimpleColorItem::~SimpleColorItem() = default;
