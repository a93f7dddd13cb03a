// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/colorvalue.h"

#include <QTest>
#include <QVariant>

class ColorValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paletteHasTwentyEvenHues();
    void paletteIsBuiltOnce();
    void autoColorFollowsText_data();
    void autoColorFollowsText();
    void anagramsShareAColour();
    void fixedColourIgnoresText();
    void textForm_data();
    void textForm();
    void equality();
    void optionalColorTravelsInVariants();
};

void ColorValueTest::paletteHasTwentyEvenHues()
{
    // Twenty hues spaced 18 degrees apart cover 0 to 342. Saturation and value are compared within
    // 0.01 because QColor stores 8-bit channels.
    const QList<QColor> &palette = autoColorPalette();
    QCOMPARE(palette.size(), 20);
    for (int k = 0; k < palette.size(); ++k) {
        const QColor &color = palette.at(k);
        QCOMPARE(color.hsvHue(), k * 18);
        QVERIFY(qAbs(color.hsvSaturationF() - 0.5) < 0.01);
        QVERIFY(qAbs(color.valueF() - 0.9) < 0.01);
        QCOMPARE(color.alpha(), 255);
    }
}

// The palette is built on first use and never again: colouring cells (which asks for it for
// every highlighted cell) keeps handing out the very list built first, not a rebuilt copy.
void ColorValueTest::paletteIsBuiltOnce()
{
    // Copying a QList shares its data. isSharedWith can only hold if later calls return the very
    // list copied here, not an equal rebuilt one.
    const QList<QColor> first = autoColorPalette();
    const ColorValue automatic = ColorValue::autoColor();
    for (const QString &text : {QString(), QStringLiteral("INFO"), QStringLiteral("WARN")})
        QCOMPARE(automatic.toColor(text), first.at(autoColorIndex(text)));
    QVERIFY(autoColorPalette().isSharedWith(first));
}

void ColorValueTest::autoColorFollowsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hue");

    // For positive sums the index is the sum of the character codes modulo 20, and the hue is the
    // index × 18. For example, WARN is 87 + 65 + 82 + 78 = 312, giving index 12 and hue 216. INFO
    // sums to 300, giving index 0.
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("A") << QStringLiteral("A") << 5 << 90;
    QTest::newRow("INFO") << QStringLiteral("INFO") << 0 << 0;
    QTest::newRow("WARN") << QStringLiteral("WARN") << 12 << 216;
    QTest::newRow("ERROR") << QStringLiteral("ERROR") << 14 << 252;
    QTest::newRow("DEBUG") << QStringLiteral("DEBUG") << 19 << 342;
    QTest::newRow("Latin-1 e acute adds its signed byte") << QStringLiteral("\u00e9") << 13 << 234;
    QTest::newRow("Latin-1 y diaeresis adds -1") << QStringLiteral("\u00ff") << 15 << 270;
    QTest::newRow("CJK characters add nothing") << QStringLiteral("\u65e5\u672c") << 0 << 0;
    // The emoji is stored as two surrogate halves that contribute nothing, so the text colours
    // like "A" alone.
    QTest::newRow("surrogate halves add nothing")
        << (QStringLiteral("A") + QString::fromUcs4(U"\U0001F600")) << 5 << 90;
    // 17 000 000 × 127 passes 2^31 − 1 and wraps to −2 135 967 296; (sum + 16) mod 20 = 0.
    QTest::newRow("sum wraps as a signed 32-bit value") << QString(17000000, QChar(0x7F)) << 0 << 0;
    // 16 000 000 × 127 = 2 032 000 000 stays positive: mod 20 = 0; one more "A" gives 5.
    QTest::newRow("large positive sum")
        << (QString(16000000, QChar(0x7F)) + QLatin1Char('A')) << 5 << 90;
}

void ColorValueTest::autoColorFollowsText()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, hue);

    // Checks the index function, then that the automatic colour is exactly that palette entry,
    // then the hue the row expects.
    QCOMPARE(autoColorIndex(text), index);
    const QColor color = ColorValue::autoColor().toColor(text);
    QCOMPARE(color, autoColorPalette().at(index));
    QCOMPARE(color.hsvHue(), hue);
}

void ColorValueTest::anagramsShareAColour()
{
    const ColorValue value = ColorValue::autoColor();
    // Only the sum of the characters counts, so reordering them keeps the colour. ERROR (index 14)
    // and WARN (index 12) land on different entries.
    QCOMPARE(value.toColor(QStringLiteral("ERROR")), value.toColor(QStringLiteral("RRORE")));
    QVERIFY(value.toColor(QStringLiteral("ERROR")) != value.toColor(QStringLiteral("WARN")));
}

void ColorValueTest::fixedColourIgnoresText()
{
    // A fixed colour is returned unchanged for any text, including an empty one.
    const ColorValue value(QColor(Qt::red));
    QVERIFY(!value.isAuto());
    QCOMPARE(value.toColor(QString()), QColor(Qt::red));
    QCOMPARE(value.toColor(QStringLiteral("WARN")), QColor(Qt::red));
}

void ColorValueTest::textForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isAuto");
    QTest::addColumn<bool>("isValid");
    QTest::addColumn<QString>("written");

    // Only the exact lower-case word "auto" gives an automatic value. Other spellings are parsed
    // as colour names, and an unknown name gives an invalid fixed colour that is written as
    // #000000. Hex input is written back as lower-case six-digit #rrggbb, so short forms expand
    // and the leading alpha pair of the eight-digit form is lost.
    QTest::newRow("auto") << QStringLiteral("auto") << true << false << QStringLiteral("auto");
    QTest::newRow("Auto is not auto")
        << QStringLiteral("Auto") << false << false << QStringLiteral("#000000");
    QTest::newRow("AUTO is not auto")
        << QStringLiteral("AUTO") << false << false << QStringLiteral("#000000");
    QTest::newRow("upper-case hex is written lower-case")
        << QStringLiteral("#FF8000") << false << true << QStringLiteral("#ff8000");
    QTest::newRow("short hex") << QStringLiteral("#f80") << false << true
                               << QStringLiteral("#ff8800");
    QTest::newRow("alpha is dropped")
        << QStringLiteral("#80ff8000") << false << true << QStringLiteral("#ff8000");
    QTest::newRow("SVG keyword") << QStringLiteral("red") << false << true
                                 << QStringLiteral("#ff0000");
    QTest::newRow("unknown name is an invalid fixed colour")
        << QStringLiteral("nosuchcolour") << false << false << QStringLiteral("#000000");
}

void ColorValueTest::textForm()
{
    QFETCH(QString, text);
    QFETCH(bool, isAuto);
    QFETCH(bool, isValid);
    QFETCH(QString, written);

    const ColorValue value = ColorValue::fromString(text);
    QCOMPARE(value.isAuto(), isAuto);
    // Validity means something only for fixed values; the text passed to toColor is ignored for
    // them.
    if (!isAuto)
        QCOMPARE(value.toColor(QString()).isValid(), isValid);
    QCOMPARE(value.toString(), written);
    // What is written reads back as the same value, except for what a file cannot keep.
    if (isAuto || isValid)
        QCOMPARE(ColorValue::fromString(written).toString(), written);
}

void ColorValueTest::equality()
{
    // Fixed values compare by colour, however they were built: from an RGB triple, a
    // Qt::GlobalColor or parsed text.
    const ColorValue red(QColor(255, 0, 0));
    QVERIFY(ColorValue::autoColor() == ColorValue::autoColor());
    QVERIFY(red == ColorValue(QColor(Qt::red)));
    QVERIFY(red == ColorValue::fromString(QStringLiteral("#ff0000")));
    QVERIFY(red != ColorValue(QColor(Qt::blue)));

    // Palette entry 0 is what the automatic colour gives for an empty text, yet an automatic
    // value never equals a fixed one.
    const ColorValue paletteRed(autoColorPalette().at(0));
    QVERIFY(paletteRed != ColorValue::autoColor());
    QVERIFY(ColorValue::autoColor() != paletteRed);
    QVERIFY(red != ColorValue::autoColor());

    // A default OptionalColor holds no colour and differs from one holding any colour. Two that
    // hold equal colours compare equal.
    const OptionalColor none;
    QVERIFY(none != OptionalColor(red));
    QVERIFY(OptionalColor(red) == OptionalColor(ColorValue(QColor(Qt::red))));
}

void ColorValueTest::optionalColorTravelsInVariants()
{
    // A ColorValue converts implicitly to OptionalColor. The variant round trip is checked for
    // both a set and an empty value.
    const OptionalColor color = ColorValue::fromString(QStringLiteral("#123456"));
    const QVariant variant = QVariant::fromValue(color);
    QVERIFY(variant.canConvert<OptionalColor>());
    QCOMPARE(variant.value<OptionalColor>(), color);
    QCOMPARE(QVariant::fromValue(OptionalColor()).value<OptionalColor>(), OptionalColor());
}

// Only colour values are used here, so a QCoreApplication without widgets is enough.
QTEST_GUILESS_MAIN(ColorValueTest)
#include "colorvaluetest.moc"
