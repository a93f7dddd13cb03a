// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/colorwidget.h"
#include "colour/coloricon.h"
#include "colour/coloritem.h"
#include "colour/colormenuwidget.h"
#include "colour/customcoloritem.h"
#include "colour/palette.h"
#include "testsupport.h"

#include <QAccessible>
#include <QColorDialog>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidgetAction>

using Rows = QVector<QVector<ColorItem *>>;

// Lets QVector<int> serve as the type of the rowLengths data column in popupRows.
Q_DECLARE_METATYPE(QVector<int>)

class ColorWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsWithoutColour();
    void setColorAlwaysAnnounces();
    void popupRows_data();
    void popupRows();
    void everyItemIsNamed();
    void popupChecksCurrentValue_data();
    void popupChecksCurrentValue();
    void choosingAnItem_data();
    void choosingAnItem();
    void customChoiceAsksTheColourDialog_data();
    void customChoiceAsksTheColourDialog();
    void destroyedWhileTheColourDialogRuns();

private:
    // Holds the palette files that popupRows writes. Its validity is checked once in initTestCase.
    QTemporaryDir m_dir;
};

namespace
{

// The items of the popup, row by row, as laid out.
Rows itemRows(const ColorWidget &widget)
{
    // Walks menu, then its first QWidgetAction, then the ColorMenuWidget, then its layout, where
    // each layout item is one row's sub-layout. The result is an empty Rows if the first action or
    // its widget is not of the expected type. A row item that is not a ColorItem becomes a null
    // entry, and a layout item with no sub-layout becomes an empty row.
    Rows rows;
    auto *action = qobject_cast<QWidgetAction *>(widget.menu()->actions().value(0));
    if (!action)
        return rows;
    auto *menuWidget = qobject_cast<ColorMenuWidget *>(action->defaultWidget());
    if (!menuWidget)
        return rows;
    QLayout *layout = menuWidget->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QVector<ColorItem *> row;
        QLayout *rowLayout = layout->itemAt(i)->layout();
        for (int j = 0; rowLayout && j < rowLayout->count(); ++j)
            row.append(qobject_cast<ColorItem *>(rowLayout->itemAt(j)->widget()));
        rows.append(row);
    }
    return rows;
}

// Null entries are skipped. The order is row by row, so a single checked item gives a one-element
// vector that can be compared directly.
QVector<ColorItem *> checkedItems(const Rows &rows)
{
    QVector<ColorItem *> checked;
    for (const QVector<ColorItem *> &row : rows)
        for (ColorItem *item : row)
            if (item && item->isChecked())
                checked.append(item);
    return checked;
}

QImage imageOf(const QIcon &icon, const QSize &size)
{
    // A null icon maps to a null image, so two null icons compare equal instead of producing
    // pixmaps.
    if (icon.isNull())
        return QImage();
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

void openPopup(ColorWidget &widget)
{
    // Opens the popup just below the widget's bottom-left corner, in global coordinates.
    widget.menu()->popup(widget.mapToGlobal(QPoint(0, widget.height())));
}

// With the built-in palette laid out as rows of 8, red is the first swatch of the second row, blue
// the fifth of that row, and darkGreen the fourth of the first row. unlisted is in no row.
const QColor red(255, 0, 77);
const QColor blue(41, 173, 255);
const QColor darkGreen(0, 135, 81);
const QColor unlisted(0x12, 0x34, 0x56);

} // namespace

void ColorWidgetTest::initTestCase()
{
    Q_INIT_RESOURCE(tarnview);
    QIcon::setThemeName(QStringLiteral("tarnview"));
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
    // OptionalColor must be registered so that QSignalSpy can store colorChanged arguments and
    // value<OptionalColor>() can read them back.
    qRegisterMetaType<OptionalColor>();
    QVERIFY(m_dir.isValid());
}

void ColorWidgetTest::startsWithoutColour()
{
    ColorWidget widget;
    QCOMPARE(widget.color(), OptionalColor());
    QVERIFY(!widget.icon().isNull());
    QCOMPARE(imageOf(widget.icon(), widget.iconSize()),
             imageOf(QIcon(QStringLiteral(":/icons/paint-none.svg")), widget.iconSize()));
    QVERIFY(checkedItems(itemRows(widget)).isEmpty());
}

void ColorWidgetTest::setColorAlwaysAnnounces()
{
    ColorWidget widget;
    QSignalSpy spy(&widget, &ColorWidget::colorChanged);

    // red and std::nullopt each appear twice in a row: setColor must emit colorChanged even when
    // the value does not change. takeFirst empties the spy, so every step expects exactly one
    // emission.
    const QVector<OptionalColor> values = {ColorValue(red), ColorValue(red),
                                           ColorValue::autoColor(), std::nullopt, std::nullopt};
    for (const OptionalColor &value : values) {
        widget.setColor(value);
        QCOMPARE(widget.color(), value);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().at(0).value<OptionalColor>(), value);
        // Because imageOf turns a null icon into a null image, this also holds for a value whose
        // icon is null.
        QCOMPARE(imageOf(widget.icon(), widget.iconSize()),
                 imageOf(createColorIcon(value, widget.iconSize()), widget.iconSize()));
    }
}

void ColorWidgetTest::popupRows_data()
{
    QTest::addColumn<int>("colourCount");
    QTest::addColumn<int>("columns"); // -1: the built-in palette; 0: no "Columns:" line
    QTest::addColumn<QVector<int>>("rowLengths");

    // Each expected list counts the None/Auto row (2) first and the Custom row (1) last. Swatches
    // wrap at the column count, capped at 8; for example, 10 colours in columns of 4 give rows of
    // 4, 4 and 2.
    QTest::newRow("built-in palette: two rows of 8") << 16 << -1 << QVector<int>{2, 8, 8, 1};
    QTest::newRow("10 colours in columns of 4") << 10 << 4 << QVector<int>{2, 4, 4, 2, 1};
    QTest::newRow("10 colours, 12 columns capped at 8") << 10 << 12 << QVector<int>{2, 8, 2, 1};
    QTest::newRow("12 colours, 12 columns capped at 8") << 12 << 12 << QVector<int>{2, 8, 4, 1};
    QTest::newRow("5 colours, no column count: one row") << 5 << 0 << QVector<int>{2, 5, 1};
    // With no palette, only the None/Auto row and the Custom row remain.
    QTest::newRow("no palette") << 0 << 0 << QVector<int>{2, 1};
}

void ColorWidgetTest::popupRows()
{
    QFETCH(int, colourCount);
    QFETCH(int, columns);
    QFETCH(QVector<int>, rowLengths);

    std::optional<Palette> palette;
    if (columns < 0) {
        palette = loadPalette(QStringLiteral(":/palette.gpl"));
    } else if (colourCount > 0) {
        QByteArray contents = "GIMP Palette\n";
        if (columns > 0)
            contents += "Columns: " + QByteArray::number(columns) + '\n';
        // Colour i is (i*20, 0, 255-i). For the at most 12 colours used here (i=11 gives 220, 0,
        // 244), every channel stays in range and no two colours are the same.
        for (int i = 0; i < colourCount; ++i)
            contents += QByteArray::number(i * 20) + " 0 " + QByteArray::number(255 - i) + '\n';
        const QString path = m_dir.filePath(QStringLiteral("rows.gpl"));
        QVERIFY(TestSupport::writeFile(path, contents));
        palette = loadPalette(path);
        QVERIFY(palette);
    }

    // The built-in case uses the default constructor; otherwise the palette is passed, and it is
    // empty when there are no colours.
    const std::unique_ptr<ColorWidget> widget =
        columns < 0 ? std::make_unique<ColorWidget>() : std::make_unique<ColorWidget>(palette);
    const Rows rows = itemRows(*widget);

    QVector<int> lengths;
    for (const QVector<ColorItem *> &row : rows)
        lengths.append(row.size());
    QCOMPARE(lengths, rowLengths);

    // The first row always starts with None (no colour) followed by Auto, and the last row holds
    // only a CustomColorItem.
    QCOMPARE(rows.first().at(0)->text(), QStringLiteral("None"));
    QCOMPARE(rows.first().at(0)->color(), OptionalColor());
    QCOMPARE(rows.first().at(1)->text(), QStringLiteral("Auto"));
    QCOMPARE(rows.first().at(1)->color(), OptionalColor(ColorValue::autoColor()));
    QVERIFY(qobject_cast<CustomColorItem *>(rows.last().at(0)));
    QCOMPARE(rows.last().at(0)->text(), QStringLiteral("Custom..."));

    // The swatches in palette order, icon only.
    QVector<QColor> swatches;
    // The rows between the first and the last hold only swatches. Collected in layout order, they
    // must equal the palette's colour list, which proves the layout keeps palette order.
    for (int i = 1; i < rows.size() - 1; ++i) {
        for (ColorItem *item : rows.at(i)) {
            QVERIFY(item->text().isEmpty());
            QVERIFY(item->color() && !item->color()->isAuto());
            swatches.append(item->color()->toColor(QString()));
        }
    }
    QCOMPARE(swatches, palette ? palette->colors : QVector<QColor>());
}

void ColorWidgetTest::everyItemIsNamed()
{
    // What a screen reader reads out for each item of the popup: the swatches show no text and
    // go by their colours' names.
    const std::optional<Palette> palette = loadPalette(QStringLiteral(":/palette.gpl"));
    QVERIFY(palette);
    // The expected accessible names are None, Auto, each palette colour's #rrggbb name in order,
    // and then Custom....
    QStringList expected = {QStringLiteral("None"), QStringLiteral("Auto")};
    for (const QColor &color : palette->colors)
        expected.append(color.name());
    expected.append(QStringLiteral("Custom..."));

    ColorWidget widget;
    QStringList names;
    for (const QVector<ColorItem *> &row : itemRows(widget)) {
        for (ColorItem *item : row) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            QVERIFY(accessible);
            names.append(accessible->text(QAccessible::Name));
        }
    }
    QCOMPARE(names, expected);
    // Confirms that red's name is among them, so red is part of the built-in palette.
    QVERIFY(names.contains(QStringLiteral("#ff004d")));
}

void ColorWidgetTest::popupChecksCurrentValue_data()
{
    QTest::addColumn<OptionalColor>("value");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("no colour checks None") << OptionalColor() << 0 << 0;
    QTest::newRow("automatic checks Auto") << OptionalColor(ColorValue::autoColor()) << 0 << 1;
    // Row 2 is the second row of swatches in the built-in layout (2, 8, 8, 1). Red is its first
    // entry and white is its last.
    QTest::newRow("palette colour checks its swatch") << OptionalColor(ColorValue(red)) << 2 << 0;
    QTest::newRow("last palette colour") << OptionalColor(ColorValue(QColor(Qt::white))) << 2 << 7;
    QTest::newRow("other colour checks Custom") << OptionalColor(ColorValue(unlisted)) << 3 << 0;
}

void ColorWidgetTest::popupChecksCurrentValue()
{
    QFETCH(OptionalColor, value);
    QFETCH(int, row);
    QFETCH(int, column);

    ColorWidget widget;
    const Rows rows = itemRows(widget);
    // The item pointers are gathered before setColor and before opening, so the test relies on the
    // popup keeping the same item widgets across both.
    ColorItem *customItem = rows.last().at(0);

    widget.setColor(value);
    openPopup(widget);
    QVERIFY(widget.menu()->isVisible());
    // Exactly one item may be checked.
    QCOMPARE(checkedItems(rows), QVector<ColorItem *>{rows.at(row).at(column)});

    const bool custom = rows.at(row).at(column) == customItem;
    // The custom item shows an icon only while it is the checked item, and in that case it carries
    // the current value and its swatch.
    QCOMPARE(!customItem->icon().isNull(), custom);
    if (custom) {
        QCOMPARE(customItem->color(), value);
        QCOMPARE(imageOf(customItem->icon(), customItem->iconSize()),
                 imageOf(createColorIcon(value, customItem->iconSize()), customItem->iconSize()));
    }

    // Opening again with a listed value moves the check and clears the custom swatch.
    widget.menu()->hide();
    // blue is the fifth swatch of the second swatch row, so the check moves to row 2, column 4.
    widget.setColor(ColorValue(blue));
    openPopup(widget);
    QCOMPARE(checkedItems(rows), QVector<ColorItem *>{rows.at(2).at(4)});
    QVERIFY(customItem->icon().isNull());
}

void ColorWidgetTest::choosingAnItem_data()
{
    QTest::addColumn<OptionalColor>("start");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<OptionalColor>("chosen");

    QTest::newRow("None") << OptionalColor(ColorValue(red)) << 0 << 0 << OptionalColor();
    QTest::newRow("Auto") << OptionalColor() << 0 << 1 << OptionalColor(ColorValue::autoColor());
    QTest::newRow("swatch") << OptionalColor() << 1 << 3 << OptionalColor(ColorValue(darkGreen));
    QTest::newRow("swatch in place of a custom colour")
        << OptionalColor(ColorValue(unlisted)) << 2 << 4 << OptionalColor(ColorValue(blue));
    // Clicking the swatch that is already current must still emit colorChanged once.
    QTest::newRow("the current swatch again")
        << OptionalColor(ColorValue(red)) << 2 << 0 << OptionalColor(ColorValue(red));
}

void ColorWidgetTest::choosingAnItem()
{
    QFETCH(OptionalColor, start);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(OptionalColor, chosen);

    ColorWidget widget;
    widget.setColor(start);
    // The spy is created after setColor, so it only counts the emission caused by the click.
    QSignalSpy spy(&widget, &ColorWidget::colorChanged);
    openPopup(widget);
    QVERIFY(widget.menu()->isVisible());

    itemRows(widget).at(row).at(column)->click();

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<OptionalColor>(), chosen);
    QCOMPARE(widget.color(), chosen);
    QCOMPARE(imageOf(widget.icon(), widget.iconSize()),
             imageOf(createColorIcon(chosen, widget.iconSize()), widget.iconSize()));
    // Choosing an item closes the popup.
    QVERIFY(!widget.menu()->isVisible());
}

void ColorWidgetTest::customChoiceAsksTheColourDialog_data()
{
    QTest::addColumn<OptionalColor>("start");
    QTest::addColumn<bool>("accept");
    // A preset is only compared when it is valid. Starting from no colour or from the automatic
    // colour, the dialog's initial colour is left unchecked.
    QTest::addColumn<QColor>("preset"); // invalid: whatever the dialog starts with

    QTest::newRow("accepted from a custom colour")
        << OptionalColor(ColorValue(unlisted)) << true << unlisted;
    QTest::newRow("accepted from a swatch") << OptionalColor(ColorValue(red)) << true << red;
    QTest::newRow("accepted from no colour") << OptionalColor() << true << QColor();
    QTest::newRow("accepted from automatic")
        << OptionalColor(ColorValue::autoColor()) << true << QColor();
    QTest::newRow("cancelled") << OptionalColor(ColorValue(unlisted)) << false << unlisted;
    QTest::newRow("cancelled from no colour") << OptionalColor() << false << QColor();
}

void ColorWidgetTest::customChoiceAsksTheColourDialog()
{
    QFETCH(OptionalColor, start);
    QFETCH(bool, accept);
    QFETCH(QColor, preset);

    // picked is not in the palette and differs from every preset, so the result can only come from
    // the dialog.
    const QColor picked(1, 2, 3);
    ColorWidget widget;
    widget.setColor(start);
    QSignalSpy spy(&widget, &ColorWidget::colorChanged);
    openPopup(widget);

    QColor shownFirst;
    // The callback records the colour the dialog opened with, then sets picked and accepts or
    // rejects. answer is kept alive until the end of the test.
    const auto answer = TestSupport::answerDialog<QColorDialog>([&](QColorDialog *dialog) {
        shownFirst = dialog->currentColor();
        dialog->setCurrentColor(picked);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    // The checks below expect the dialog to have been shown and answered by the time click
    // returns.
    itemRows(widget).last().at(0)->click();

    // shownFirst stays invalid unless the callback ran.
    QVERIFY(shownFirst.isValid()); // the dialog ran and was answered
    if (preset.isValid())
        QCOMPARE(shownFirst, preset);
    // No QColorDialog may remain as a child of the widget once it has been answered.
    QVERIFY(!widget.findChild<QColorDialog *>());
    if (accept) {
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<OptionalColor>(), OptionalColor(ColorValue(picked)));
        QCOMPARE(widget.color(), OptionalColor(ColorValue(picked)));
        QCOMPARE(
            imageOf(widget.icon(), widget.iconSize()),
            imageOf(createColorIcon(ColorValue(picked), widget.iconSize()), widget.iconSize()));
        QVERIFY(!widget.menu()->isVisible());
    } else {
        // Cancelling emits nothing and leaves the starting value in place, even when that value
        // was no colour.
        QCOMPARE(spy.size(), 0);
        QCOMPARE(widget.color(), start);
    }
}

void ColorWidgetTest::destroyedWhileTheColourDialogRuns()
{
    // The window holding the button may go away while the dialog is up.
    QWidget window;
    // QPointer becomes null when the widget is deleted. Because the widget is deleted explicitly,
    // the window no longer owns it when the window itself is destroyed.
    QPointer<ColorWidget> widget = new ColorWidget(&window);
    widget->setColor(ColorValue(red));
    QSignalSpy spy(widget.data(), &ColorWidget::colorChanged);
    openPopup(*widget);

    bool answered = false;
    const auto answer = TestSupport::answerDialog<QColorDialog>([&](QColorDialog *dialog) {
        answered = true;
        dialog->setCurrentColor(unlisted);
        // Deleting the widget from inside the dialog's callback reproduces the case where its
        // window closes while the dialog is up.
        delete widget.data();
    });
    // itemRows is evaluated, and the item is found, before the click, while the widget still
    // exists.
    itemRows(*widget).last().at(0)->click();

    QVERIFY(answered);
    // Once the widget is gone, the colour set in the dialog must not be emitted.
    QVERIFY(!widget);
    QCOMPARE(spy.size(), 0);
}

QTEST_MAIN(ColorWidgetTest)
#include "colorwidgettest.moc"
