// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/coloritem.h"

/**
 * A popup choice with a fixed value ("None", "Auto" or a palette colour), showing that value's
 * icon. A swatch without text is named for screen readers by its colour's #rrggbb name.
 */
class SimpleColorItem : public ColorItem
{
    Q_OBJECT
public:
    SimpleColorItem(const QString &text, const OptionalColor &color);
    ~SimpleColorItem() override;
};
