// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

/**
 * The colour a highlight paints: either a fixed colour or the automatic colour, which is
 * picked from autoColorPalette() by the text of the matched cell, so that equal texts always
 * get equal colours. A plain copyable value.
 *
 * Text form (used by the format files): "auto" for the automatic colour, otherwise the
 * colour's #rrggbb name.
 */
class ColorValue
{
public:
    // A fixed colour.
    explicit ColorValue(const QColor &color);

    static ColorValue autoColor();
    // "auto" (exactly) gives the automatic colour; any other text is parsed as a colour name
    // (#rgb forms, SVG keywords). A text the colour parser rejects gives a fixed, invalid colour.
    static ColorValue fromString(const QString &text);

    QString toString() const;
    bool isAuto() const { return m_isAuto; }
    // The fixed colour whatever text is; for the automatic colour, the palette entry of text.
    QColor toColor(const QString &text) const;

    bool operator==(const ColorValue &other) const;
    bool operator!=(const ColorValue &other) const { return !(*this == other); }

private:
    ColorValue() = default;

    bool m_isAuto = false;
    QColor m_color;
};

// A colour or no colour at all (leave the view's own colour alone).
using OptionalColor = std::optional<ColorValue>;

// The 20 colours of the automatic colour: hues 0°, 18°, … 342°, saturation 0.5, value 0.9.
const QList<QColor> &autoColorPalette();

// The index into autoColorPalette() that the automatic colour uses for text. It depends only on
// which characters occur (each Latin-1 character adds its byte read as signed 8-bit, others add
// nothing), so it is stable from run to run.
int autoColorIndex(const QString &text);

Q_DECLARE_METATYPE(OptionalColor)
