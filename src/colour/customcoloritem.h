// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/coloritem.h"

/**
 * The "Custom..." choice of the popup: clicking it opens a colour dialog. While the button holds
 * a fixed colour that is not in the palette, the popup gives this item that colour and its
 * swatch.
 */
class CustomColorItem : public ColorItem
{
    Q_OBJECT
public:
    explicit CustomColorItem(const QString &text);
    ~CustomColorItem() override;
};
