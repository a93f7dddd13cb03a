// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/customcoloritem.h"

CustomColorItem::CustomColorItem(const QString &text)
    : ColorItem(text, std::nullopt)
{}

CustomColorItem::~CustomColorItem() = default;
