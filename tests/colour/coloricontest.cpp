// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/coloricon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

class ColorIconTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fixedColourIsARoundedSwatch_data();
    void fixedColourIsARoundedSwatch();
    void noColourIsThePaintNoneIcon();
    void automaticColourUsesThePlatformIconOnly();
};

namespace
{

// Colours compared as #aarrggbb names, whatever their colour spec.
QString argb(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

QString pixelAt(const QImage &image, int x, int y)
{
    return argb(QColor::fromRgba(image.pixel(x, y)));
}

// Converting to ARGB32 makes pixel() return plain ARGB values whatever format the icon's pixmap
// was made in, so the per-pixel checks below do not depend on the platform.
QImage imageOf(const QIcon &icon, const QSize &size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Must run before any icon is built: it registers the compiled-in resources and adds ":/icons" to
// the fallback search path so that theme names and the paint-none file can be found.
void ColorIconTest::initTestCase()
{
    Q_INIT_RESOURCE(tarnview);
    QIcon::setThemeName(QStringLiteral("tarnview"));
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}

void ColorIconTest::fixedColourIsARoundedSwatch_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QSize>("size");
    // The sizes include a non-square 32x16 so that the outline and corners are checked against
    // width and height separately.
    QTest::newRow("red 16") << QColor(255, 0, 77) << QSize(16, 16);
    QTest::newRow("light 22") << QColor(255, 241, 232) << QSize(22, 22);
    QTest::newRow("black 32x16") << QColor(0, 0, 0) << QSize(32, 16);
}

void ColorIconTest::fixedColourIsARoundedSwatch()
{
    QFETCH(QColor, color);
    QFETCH(QSize, size);

    const QIcon icon = createColorIcon(ColorValue(color), size);
    QVERIFY(!icon.isNull());
    const QImage image = imageOf(icon, size);
    QCOMPARE(image.size(), size);

    // right and bottom are the last pixel indices. For 32x16, midX is 16 and midY is 8, so the
    // edge checks sample the middle of each side.
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    const int midX = size.width() / 2;
    const int midY = size.height() / 2;
    // Filled with the colour, outlined in its darker shade, with transparent rounded corners.
    const QString outline = argb(color.darker(200));
    // The centre must hold exactly the fill colour, and the middle of each edge must hold exactly
    // the outline colour.
    QCOMPARE(pixelAt(image, midX, midY), argb(color));
    QCOMPARE(pixelAt(image, midX, 0), outline);
    QCOMPARE(pixelAt(image, 0, midY), outline);
    QCOMPARE(pixelAt(image, right, midY), outline);
    QCOMPARE(pixelAt(image, midX, bottom), outline);
    // An alpha of 0 in all four corner pixels is what makes the swatch rounded rather than square.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
}

void ColorIconTest::noColourIsThePaintNoneIcon()
{
    const QSize size(16, 16);
    // std::nullopt stands for "no colour", as opposed to the automatic colour.
    const QIcon icon = createColorIcon(std::nullopt, size);
    QVERIFY(!icon.isNull());
    // The two icons are compared by their rendered pixels at the same size rather than as objects.
    QCOMPARE(imageOf(icon, size), imageOf(QIcon(QStringLiteral(":/icons/paint-none.svg")), size));
}

void ColorIconTest::automaticColourUsesThePlatformIconOnly()
{
    // "colormanagement" is not one of our own icons: where the platform's theme lacks it, as
    // here, the automatic colour shows no icon rather than a substitute.
    QVERIFY(createColorIcon(ColorValue::autoColor(), QSize(16, 16)).isNull());
}

QTEST_MAIN(ColorIconTest)
#include "coloricontest.moc"
