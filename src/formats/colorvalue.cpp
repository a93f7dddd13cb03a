// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/colorvalue.h"

#include <QtGlobal>

ColorValue::ColorValue(const QColor &color)
    : m_color(color)
{}

ColorValue ColorValue::autoColor()
{
    ColorValue value;
    value.m_isAuto = true;
    return value;
}

ColorValue ColorValue::fromString(const QString &text)
{
    if (text == QLatin1String("auto"))
        return autoColor();
    QColor color;
    color.setNamedColor(text);
    return ColorValue(color);
}

QString ColorValue::toString() const
{
    if (m_isAuto)
        return QStringLiteral("auto");
    return m_color.name(QColor::HexRgb);
}

QColor ColorValue::toColor(const QString &text) const
{
    if (m_isAuto)
        return autoColorPalette().at(autoColorIndex(text));
    return m_color;
}

bool ColorValue::operator==(const ColorValue &other) const
{
    if (m_isAuto || other.m_isAuto)
        return m_isAuto == other.m_isAuto;
    return m_color == other.m_color;
}

const QList<QColor> &autoColorPalette()
{
    static const QList<QColor> palette = [] {
        QList<QColor> colors;
        for (double hue = 0.0; hue < 1.0; hue += 0.05)
            colors.append(QColor::fromHsvF(hue, 0.5, 0.9, 1.0));
        return colors;
    }();
    return palette;
}

int autoColorIndex(const QString &text)
{
    // The sum is a signed 32-bit value that wraps around on overflow; it is accumulated
    // unsigned so that a very long text wraps instead of overflowing a signed integer.
    quint32 sum = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u <= 0x7F)
            sum += u;
        else if (u <= 0xFF)
            sum += quint32(int(u) - 256);
    }
    const auto wide = quint64(qint64(qint32(sum)));
    return int(wide % quint64(autoColorPalette().size()));
}
