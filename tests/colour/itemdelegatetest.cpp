// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/itemdelegate.h"

#include "gui/logview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>

namespace
{

// Colours installed in the view's palette by init(). Every blended expectation below is derived
// from them, so changing one shifts all of those expectations.
const QColor base(Qt::white);
const QColor text(Qt::black);
const QColor highlight(0, 0, 255);

// Whether two colours differ by at most tolerance in each channel.
bool near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    // Alpha is ignored, and the tolerance bounds each channel on its own. Blends that round a step
    // or two differently from blend() still match.
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// Builds a failure message from QColor::name(), which gives each colour in #rrggbb form without
// alpha.
QByteArray describe(const QColor &actual, const QColor &expected)
{
    return (actual.name() + QStringLiteral(" instead of ") + expected.name()).toLatin1();
}

// colour painted over background with the given opacity
QColor blend(const QColor &background, const QColor &colour, qreal alpha)
{
    // Linear mix per channel, rounded with qRound. For base white under highlight (0, 0, 255) at
    // 0.2, red and green are 255 × 0.8 = 204 and blue stays 255, so the selection tint is (204,
    // 204, 255).
    const auto mix = [alpha](int b, int c) { return qRound(b * (1 - alpha) + c * alpha); };
    return QColor(mix(background.red(), colour.red()), mix(background.green(), colour.green()),
                  mix(background.blue(), colour.blue()));
}

// The colour of the pixels that differ most from background inside rect: the text's colour,
// given text large and bold enough to have solid strokes.
QColor textPixel(const QImage &image, const QRect &rect, const QColor &background)
{
    // Starting below any real distance makes the first pixel always taken. The strict comparison
    // then keeps the first of equally distant pixels in row-major order. An empty rect returns the
    // background itself, and black on white scores the maximum of 765.
    QColor best = background;
    int bestDistance = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = qAbs(pixel.red() - background.red()) +
                                 qAbs(pixel.green() - background.green()) +
                                 qAbs(pixel.blue() - background.blue());
            if (distance > bestDistance) {
                bestDistance = distance;
                best = pixel;
            }
        }
    }
    return best;
}

} // namespace

// Each test function gets a fresh LogView with an ItemDelegate over a 5×2 model. render() captures
// what the view itself paints. paintCell() calls the delegate directly with a chosen state, so
// hover and focus need no mouse or keyboard events.
class ItemDelegateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void textColorForBackground_data();
    void textColorForBackground();
    void plainCellsLookStyled();
    void selectedBlockIsFramedOnce();
    void selectionKeepsTheModelBackground();
    void derivedTextColour_data();
    void derivedTextColour();
    void hoverOverlay();
    void noFocusFrame();
    void longTextIsCutBeforeLayout_data();
    void longTextIsCutBeforeLayout();

private:
    QImage render();
    QImage paintCell(const QModelIndex &index, QStyle::State state);

    // Recreated by init() and destroyed by cleanup() around every test function, so items,
    // selection or delegate changed by one test never reach the next.
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<LogView> m_view;
};

void ItemDelegateTest::initTestCase()
{
    // Set before any widget exists so every test renders with the same style whatever the platform
    // default; noFocusFrame checks that this style does draw a focus frame.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void ItemDelegateTest::init()
{
    // Column 0 stays empty, so its cells show only background, tint and frame lines. Column 1
    // holds "MMMM", whose wide strokes give textPixel solid text pixels to find.
    m_model = std::make_unique<QStandardItemModel>(5, 2);
    for (int row = 0; row < 5; ++row) {
        m_model->setItem(row, 1, new QStandardItem(QStringLiteral("MMMM")));
        m_model->setItem(row, 0, new QStandardItem());
    }
    m_view = std::make_unique<LogView>();
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A 24 px bold font makes strokes thick enough that their inner pixels carry the pure text
    // colour rather than anti-aliased mixes.
    QFont font = m_view->font();
    font.setPixelSize(24);
    font.setBold(true);
    m_view->setFont(font);
    QPalette palette = m_view->palette();
    // Both groups get the same colours, so results do not depend on whether the window has focus.
    // HighlightedText is white, which selectionKeepsTheModelBackground expects the delegate not to
    // use.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    m_view->setPalette(palette);
    // The delegate is a child of the view and goes with it in cleanup().
    m_view->setItemDelegate(new ItemDelegate(m_view.get()));
    m_view->setModel(m_model.get());
    m_view->resize(400, 300);
    m_view->show();
    // Waits until the window is shown, so render() paints real geometry and visualRect returns
    // laid-out rectangles.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void ItemDelegateTest::cleanup()
{
    // The view goes first, while the model it shows still exists.
    m_view.reset();
    m_model.reset();
}

QImage ItemDelegateTest::render()
{
    QImage image(m_view->viewport()->size(), QImage::Format_ARGB32);
    // Magenta is none of the expected colours, so a pixel the viewport leaves unpainted fails the
    // comparisons with base instead of passing by chance.
    image.fill(Qt::magenta);
    m_view->viewport()->render(&image);
    return image;
}

// Paints one cell the way the view does, with the given state added, onto a clean image.
QImage ItemDelegateTest::paintCell(const QModelIndex &index, QStyle::State state)
{
    QImage image(m_view->viewport()->size(), QImage::Format_ARGB32);
    // Unlike render(), this image starts as base. A pixel outside the cell therefore reads exactly
    // base unless the delegate painted beyond its rectangle.
    image.fill(base);
    QStyleOptionViewItem option;
    option.initFrom(m_view.get());
    // initFrom copies the view's own focus flags. Clearing them leaves the state argument as their
    // only source, which noFocusFrame relies on.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    option.widget = m_view.get();
    option.font = m_view->font();
    option.fontMetrics = QFontMetrics(option.font);
    // The view's rectangle for the index keeps pixel coordinates comparable with visualRect in the
    // checks.
    option.rect = m_view->visualRect(index);
    option.state |= QStyle::State_Enabled | state;
    option.showDecorationSelected = true;
    QPainter painter(&image);
    m_view->itemDelegate()->paint(&painter, option, index);
    return image;
}

void ItemDelegateTest::textColorForBackground_data()
{
    // light says whether the returned grey must be far lighter than the background (true) or far
    // darker (false).
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("light");

    QTest::newRow("black") << QColor(Qt::black) << true;
    QTest::newRow("dark blue") << QColor(0, 0, 128) << true;
    QTest::newRow("dark red") << QColor(100, 0, 0) << true;
    QTest::newRow("yellow") << QColor(Qt::yellow) << false;
    QTest::newRow("white") << QColor(Qt::white) << false;
    QTest::newRow("light green") << QColor(144, 238, 144) << false;
    // The greys on either side of the luma threshold of 0.3 (luma 0.2977 and 0.3021).
    QTest::newRow("grey 147, luma just below 0.3") << QColor(147, 147, 147) << true;
    QTest::newRow("grey 148, luma just above 0.3") << QColor(148, 148, 148) << false;
}

void ItemDelegateTest::textColorForBackground()
{
    QFETCH(QColor, background);
    QFETCH(bool, light);

    const QColor colour = ::textColorForBackground(background);
    // A grey: the colour of the background is removed.
    QVERIFY2(qAbs(colour.red() - colour.green()) <= 2 && qAbs(colour.green() - colour.blue()) <= 2,
             qPrintable(colour.name()));
    // Far lighter on dark backgrounds, far darker on all others.
    const int contrast = qGray(colour.rgb()) - qGray(background.rgb());
    // qGray weighs red, green and blue 11:16:5 out of 32. Black has gray 0, so its text needs a
    // gray above 100, and white (255) needs one below 155.
    QVERIFY2(light ? contrast > 100 : contrast < -100,
             qPrintable(colour.name() + QLatin1Char(' ') + QString::number(contrast)));
}

void ItemDelegateTest::plainCellsLookStyled()
{
    const QImage image = render();
    const QRect cell = m_view->visualRect(m_model->index(1, 0));
    // With nothing selected and no model colours, the empty column shows base. This holds even two
    // pixels in on the top edge, where a selection frame line would go. The text cell shows the
    // palette text colour exactly.
    QCOMPARE(image.pixelColor(cell.center()), base);
    QCOMPARE(image.pixelColor(cell.left() + 2, cell.top()), base);
    QCOMPARE(textPixel(image, m_view->visualRect(m_model->index(1, 1)), base), text);
}

void ItemDelegateTest::selectedBlockIsFramedOnce()
{
    // Rows 1 to 3 across both columns, one contiguous block of three rows.
    const QItemSelection rows(m_model->index(1, 0), m_model->index(3, 1));
    m_view->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    const QImage image = render();
    // With the palette from init() this is (204, 204, 255).
    const QColor tint = blend(base, highlight, 0.2);

    // Samples the horizontal centre of column 0, y pixels below the row's top, so each call tests
    // either an edge line or the interior of one row.
    const auto check = [&](int row, int y, const QColor &expected) {
        const QRect cell = m_view->visualRect(m_model->index(row, 0));
        const QColor actual = image.pixelColor(cell.center().x(), cell.top() + y);
        QVERIFY2(near(actual, expected),
                 QByteArray("row " + QByteArray::number(row) + ", y " + QByteArray::number(y) +
                            ": " + describe(actual, expected))
                     .constData());
    };
    // The offset of a row's bottom pixel line, taken from row 1 and used for every row.
    const int last = m_view->visualRect(m_model->index(1, 0)).height() - 1;

    check(0, last, base);   // the row above the block is untouched
    check(1, 0, highlight); // top line of the block
    check(1, 1, tint);
    check(1, last, tint); // no line between selected rows
    // Row 2 is inside the block: neither its top nor its bottom line is drawn.
    check(2, 0, tint);
    check(2, last, tint);
    check(3, 0, tint);
    check(3, last - 1, tint);
    check(3, last, highlight); // bottom line of the block
    check(4, 0, base);

    // Every column of a selected row is framed and tinted alike.
    const QRect second = m_view->visualRect(m_model->index(1, 1));
    // Sampled near the right end of the second column, so the top line and tint must span the
    // whole row and not just column 0.
    QVERIFY(near(image.pixelColor(second.right() - 2, second.top()), highlight));
    QVERIFY(near(image.pixelColor(second.right() - 2, second.top() + 1), tint));

    // A single selected row gets both lines.
    m_view->selectionModel()->select(QItemSelection(m_model->index(4, 0), m_model->index(4, 1)),
                                     QItemSelectionModel::Select);
    // Row 4 is added with Select rather than ClearAndSelect, so rows 1 to 4 form one block. The
    // bottom line moves from row 3 to row 4, and row 4's top becomes tint.
    const QImage withFourth = render();
    const QRect fourth = m_view->visualRect(m_model->index(4, 0));
    QVERIFY(near(withFourth.pixelColor(fourth.center().x(), fourth.top()), tint)); // joins block
    QVERIFY(near(withFourth.pixelColor(fourth.center().x(), fourth.bottom()), highlight));
    const QRect third = m_view->visualRect(m_model->index(3, 0));
    QVERIFY(near(withFourth.pixelColor(third.center().x(), third.bottom()), tint));
}

void ItemDelegateTest::selectionKeepsTheModelBackground()
{
    const QColor yellow(Qt::yellow);
    // Both cells of row 2 get the colour before the row is selected.
    m_model->item(2, 0)->setBackground(yellow);
    m_model->item(2, 1)->setBackground(yellow);
    m_view->selectionModel()->select(QItemSelection(m_model->index(2, 0), m_model->index(2, 1)),
                                     QItemSelectionModel::ClearAndSelect);
    const QImage image = render();
    const QRect cell = m_view->visualRect(m_model->index(2, 0));
    // Yellow (255, 255, 0) under the 0.2 tint gives (204, 204, 51): the selection blends over the
    // model's colour instead of replacing it.
    const QColor expected = blend(yellow, highlight, 0.2);
    QVERIFY2(near(image.pixelColor(cell.center()), expected),
             describe(image.pixelColor(cell.center()), expected).constData());
    // Text stays in the derived colour, not the style's highlighted-text colour.
    const QRect textCell = m_view->visualRect(m_model->index(2, 1)).adjusted(0, 2, 0, -2);
    // The derived grey for yellow with the same 0.2 tint over it: the test expects the tint to
    // cover the text too.
    const QColor expectedText = blend(::textColorForBackground(yellow), highlight, 0.2);
    const QColor actualText = textPixel(image, textCell, expected);
    QVERIFY2(near(actualText, expectedText, 6), describe(actualText, expectedText).constData());
}

void ItemDelegateTest::derivedTextColour_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground"); // invalid: none from the model
    QTest::addColumn<QColor>("expected");

    // Expectations come from the same ::textColorForBackground the delegate is meant to use, so
    // they follow any change to that function.
    QTest::newRow("black background: light grey text")
        << QColor(Qt::black) << QColor() << ::textColorForBackground(Qt::black);
    QTest::newRow("yellow background: dark grey text")
        << QColor(Qt::yellow) << QColor() << ::textColorForBackground(Qt::yellow);
    QTest::newRow("the model's text colour is kept")
        << QColor(Qt::yellow) << QColor(Qt::red) << QColor(Qt::red);
    QTest::newRow("text colour alone") << QColor() << QColor(Qt::blue) << QColor(Qt::blue);
}

void ItemDelegateTest::derivedTextColour()
{
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(QColor, expected);

    QStandardItem *item = m_model->item(2, 1);
    // An invalid colour in the data means that role is left unset on the item.
    if (background.isValid()) {
        item->setBackground(background);
    }
    if (foreground.isValid()) {
        item->setForeground(foreground);
    }
    const QImage image = render();
    const QRect cell = m_view->visualRect(item->index()).adjusted(0, 2, 0, -2);
    // Without a model background the cell shows the palette base.
    const QColor painted = background.isValid() ? background : base;
    // One pixel in from the left edge at mid-height is expected to be clear of text, so it must
    // equal the background exactly.
    QCOMPARE(image.pixelColor(cell.left() + 1, cell.center().y()), painted);
    // The search is relative to the colour actually painted, so in the "text colour alone" row the
    // blue text is found against white.
    const QColor actual = textPixel(image, cell, painted);
    QVERIFY2(near(actual, expected), describe(actual, expected).constData());
}

void ItemDelegateTest::hoverOverlay()
{
    const QModelIndex index = m_model->index(1, 0);
    const QRect cell = m_view->visualRect(index);

    // Black text over white at 0.1 gives 255 × 0.9 = 229.5, rounded to 230. The hovered centre
    // must be within 2 of (230, 230, 230).
    const QImage hovered = paintCell(index, QStyle::State_MouseOver);
    QVERIFY2(near(hovered.pixelColor(cell.center()), blend(base, text, 0.1), 2),
             describe(hovered.pixelColor(cell.center()), blend(base, text, 0.1)).constData());
    // Two pixels below the cell lie in row 2, which paintCell never paints.
    QCOMPARE(hovered.pixelColor(cell.center().x(), cell.bottom() + 2), base); // only the cell

    // The overlay takes the derived text colour on a coloured cell: light on black.
    m_model->item(1, 0)->setBackground(QColor(Qt::black));
    const QImage dark = paintCell(index, QStyle::State_MouseOver);
    const QColor expectedDark = blend(Qt::black, ::textColorForBackground(Qt::black), 0.1);
    QVERIFY2(near(dark.pixelColor(cell.center()), expectedDark, 2),
             describe(dark.pixelColor(cell.center()), expectedDark).constData());
    // Clearing the role restores a plain cell, so the selection checks below use the palette base.
    m_model->item(1, 0)->setData(QVariant(), Qt::BackgroundRole);

    // Hovering a selected row raises the tint from 0.2 to 0.3.
    m_view->selectionModel()->select(QItemSelection(index, m_model->index(1, 1)),
                                     QItemSelectionModel::ClearAndSelect);
    const QImage selected = paintCell(index, QStyle::State_Selected);
    const QImage both = paintCell(index, QStyle::State_Selected | QStyle::State_MouseOver);
    const QPoint inside(cell.center());
    // At 0.2 the tint is (204, 204, 255). At 0.3 it is 255 × 0.7 = 178.5, rounded to 179, giving
    // (179, 179, 255).
    QVERIFY2(near(selected.pixelColor(inside), blend(base, highlight, 0.2)),
             describe(selected.pixelColor(inside), blend(base, highlight, 0.2)).constData());
    QVERIFY2(near(both.pixelColor(inside), blend(base, highlight, 0.3)),
             describe(both.pixelColor(inside), blend(base, highlight, 0.3)).constData());
}

void ItemDelegateTest::noFocusFrame()
{
    const QModelIndex index = m_model->index(2, 1);
    const QStyle::State focus = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // paintCell still adds State_Enabled to the empty state, so the two images differ only in the
    // focus flags.
    const QImage plain = paintCell(index, {});
    const QImage focused = paintCell(index, focus);
    QCOMPARE(focused, plain);

    // The style does draw a focus frame for this state, so the comparison above means something.
    m_view->setItemDelegate(new QStyledItemDelegate(m_view.get()));
    QVERIFY(paintCell(index, focus) != paintCell(index, {}));
}

void ItemDelegateTest::longTextIsCutBeforeLayout_data()
{
    QTest::addColumn<QString>("longText");
    QTest::addColumn<QString>("cutText");

    // Seven UTF-16 units repeated a million times, seven million in all. The cut keeps the first
    // 4096 units followed by U+2026.
    const QString words = QStringLiteral("word \u00E9 ").repeated(1000000);
    QTest::newRow("words") << words << words.left(4096) + QChar(0x2026);
    // The leading "a" puts every emoji pair at an odd index, so unit 4095 is the high half of the
    // pair spanning 4095–4096. The expected cut keeps 4095 units and drops that half instead of
    // splitting the pair.
    const QString smiles = QStringLiteral("a") + QStringLiteral("\U0001F600").repeated(100000);
    QTest::newRow("surrogate pair at the cut") << smiles << smiles.left(4095) + QChar(0x2026);
}

// A cell of megabytes is measured and painted as its first few thousand characters and an
// ellipsis: far more than the cell shows, and laid out in no time.
void ItemDelegateTest::longTextIsCutBeforeLayout()
{
    QFETCH(QString, longText);
    QFETCH(QString, cutText);
    // Row 0 gets the long text and row 1 the expected cut, both in column 0 with the same 200 px
    // width.
    m_view->setColumnWidth(0, 200);
    const QModelIndex cell = m_model->index(0, 0);
    const QModelIndex reference = m_model->index(1, 0);
    m_model->setData(cell, longText);
    m_model->setData(reference, cutText);

    QStyleOptionViewItem option;
    option.initFrom(m_view.get());
    option.font = m_view->font();
    option.fontMetrics = QFontMetrics(option.font);
    // The cut text's hint is the reference, and the long text must give the same size. That width
    // must also be below what the first 8192 characters measure, so the long string is not sized
    // whole.
    const QSize cutSize = m_view->itemDelegate()->sizeHint(option, reference);
    QCOMPARE(m_view->itemDelegate()->sizeHint(option, cell), cutSize);
    QVERIFY(cutSize.width() < option.fontMetrics.horizontalAdvance(longText.left(8192)));

    // Painted in the same rectangle, both look alike.
    const QImage painted = paintCell(cell, {});
    QImage expected(m_view->viewport()->size(), QImage::Format_ARGB32);
    expected.fill(base);
    QStyleOptionViewItem referenceOption;
    referenceOption.initFrom(m_view.get());
    referenceOption.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    referenceOption.state |= QStyle::State_Enabled;
    referenceOption.widget = m_view.get();
    referenceOption.font = m_view->font();
    referenceOption.fontMetrics = QFontMetrics(referenceOption.font);
    referenceOption.rect = m_view->visualRect(cell);
    referenceOption.showDecorationSelected = true;
    QPainter painter(&expected);
    m_view->itemDelegate()->paint(&painter, referenceOption, reference);
    // Ending the painter before the comparison makes sure all drawing is in the image.
    painter.end();
    QCOMPARE(painted, expected);
}

QTEST_MAIN(ItemDelegateTest)
#include "itemdelegatetest.moc"
