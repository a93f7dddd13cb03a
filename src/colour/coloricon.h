// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/colorvalue.h"

#include <QIcon>

class QSize;

/**
 * The icon that shows a colour choice: the theme icon "paint-none" for no colour, the theme
 * icon "colormanagement" for the automatic colour (null where the platform theme lacks it), and
 * for a fixed colour a swatch of the given size: a rounded rectangle filled with the colour and
 * outlined in a darker shade of it.
 */
QIcon createColorIcon(const OptionalColor &color, const QSize &size);
