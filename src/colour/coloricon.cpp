// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/coloricon.h"

#include <QPainter>
#include <QPixmap>
#include <QSize>

// The empty case is tested first, because every later step reads the colour through the optional.
QIcon createColorIcon(const OptionalColor &color, const QSize &size)
{
    if (!color)
        return QIcon::fromTheme(QStringLiteral("paint-none"));
    if (color->isAuto())
        return QIcon::fromTheme(QStringLiteral("colormanagement"));

    const QColor fill = color->toColor(QString());
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting has ended before the pixmap is
        // handed to the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        // darker(200) halves the fill's brightness, for example a value of 200 becomes 100, so the
        // outline stands apart from the fill; a black fill gets a black outline.
        painter.setPen(fill.darker(200));
        // Half-pixel insets put the one-pixel outline on whole pixels.
        painter.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5,
                                Qt::AbsoluteSize);
    }
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}
