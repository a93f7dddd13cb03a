// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <optional>

/**
 * The colours of a palette file in the GIMP palette text format, as offered by the colour
 * button's popup. A plain copyable value.
 */
struct Palette
{
    // The colours in file order.
    QVector<QColor> colors;
    // Colours per row as the file asks for them ("Columns:"); the number of colours when the
    // file gives no positive count.
    int columns = 0;
};

/**
 * Reads the GIMP palette file at path: one colour per line as red, green and blue decimal
 * numbers followed by an optional name; an optional "Columns:" line; any other line (the
 * "GIMP Palette" header, "Name:" and "#" comment lines) is skipped.
 *
 * Returns nothing, and logs a warning, when the file cannot be opened, when a colour line or the
 * column count is malformed, or when the file holds no colour at all.
 */
std::optional<Palette> loadPalette(const QString &path);
