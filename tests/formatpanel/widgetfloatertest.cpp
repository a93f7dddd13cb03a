// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/widgetfloater.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>

// A shown target with a 20 × 20 child floated over it.
struct FloaterFixture
{
    FloaterFixture()
        : floater(new WidgetFloater(&target))
    {
        // The 200 × 100 size is the basis for every expected position below. Showing the target
        // lets the tests check that the child becomes visible once handed over.
        target.resize(200, 100);
        target.show();
        child = new QLabel;
        child->resize(20, 20);
    }

    // Members are initialised in declaration order, so the target exists before the floater's
    // constructor receives its address. The floater is a QObject child of the target and is
    // destroyed with it.
    QWidget target;
    WidgetFloater *floater;
    // A parentless QLabel until a test passes it to setChildWidget, which reparents it onto the
    // target.
    QWidget *child;
};

class WidgetFloaterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void takesOverTheChild();
    void followsResizesOfTheTarget_data();
    void followsResizesOfTheTarget();
    void justifiedChildSpansTheTarget();
    void followsResizesOfTheChild();
    void staysWhenTheTargetScrollsItsChildren();
    void forgetsADestroyedChild();
    void aReplacedChildIsNoLongerPlaced();

private:
    // Holds the style's vertical layout spacing, read once in initTestCase. Expected start and end
    // offsets add it, so the tests hold under any style.
    int m_margin = 0;
};

void WidgetFloaterTest::initTestCase()
{
    m_margin = QApplication::style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    QVERIFY(m_margin >= 0);
}

void WidgetFloaterTest::takesOverTheChild()
{
    FloaterFixture fixture;
    // A sibling created before the hand-over makes the stacking check meaningful: the floated
    // child must end up after it.
    auto *sibling = new QWidget(&fixture.target);
    sibling->show();
    QCOMPARE(fixture.floater->parent(), &fixture.target);
    QCOMPARE(fixture.floater->alignment(), Qt::Alignment(Qt::AlignCenter));

    fixture.floater->setChildWidget(fixture.child);

    QCOMPARE(fixture.floater->childWidget(), fixture.child);
    QCOMPARE(fixture.child->parentWidget(), &fixture.target);
    QVERIFY(fixture.child->isVisible());
    // Raised: last in the stacking order of the target's children.
    QCOMPARE(fixture.target.children().last(), fixture.child);
    // Centre alignment adds no margin: (200 − 20) / 2 = 90 and (100 − 20) / 2 = 40.
    QCOMPARE(fixture.child->pos(), QPoint((200 - 20) / 2, (100 - 20) / 2));
}

void WidgetFloaterTest::followsResizesOfTheTarget_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    // "start" means the margin from the near edge, "end" the margin from the far edge, and
    // "centre" the free space halved. The "no flags" row expects an alignment of 0 to place the
    // child at the end on both axes.
    QTest::newRow("right bottom") << int(Qt::AlignRight | Qt::AlignBottom) << "end"
                                  << "end";
    QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << "start"
                              << "start";
    QTest::newRow("centre") << int(Qt::AlignCenter) << "centre"
                            << "centre";
    QTest::newRow("no flags") << 0 << "end"
                              << "end";
    QTest::newRow("left vcentre") << int(Qt::AlignLeft | Qt::AlignVCenter) << "start"
                                  << "centre";
    QTest::newRow("hcentre top") << int(Qt::AlignHCenter | Qt::AlignTop) << "centre"
                                 << "start";
}

void WidgetFloaterTest::followsResizesOfTheTarget()
{
    QFETCH(int, alignment);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    FloaterFixture fixture;
    fixture.floater->setChildWidget(fixture.child);
    fixture.floater->setAlignment(Qt::Alignment(alignment));

    // Computes the expected offset on one axis for the fixed 20-pixel child. For example, centre
    // on a width of 301 gives (301 − 20) / 2 = 140, since integer division rounds down. End on a
    // width of 90 gives 90 − m_margin − 20.
    const auto place = [this](const QString &where, int size) {
        if (where == QLatin1String("start")) {
            return m_margin;
        }
        if (where == QLatin1String("centre")) {
            return (size - 20) / 2;
        }
        return size - m_margin - 20;
    };
    // Odd sizes (301, 157) exercise rounding, and 90 × 41 leaves little room for the child.
    for (const QSize size : {QSize(200, 100), QSize(301, 157), QSize(90, 41), QSize(640, 480)}) {
        fixture.target.resize(size);
        QCOMPARE(fixture.child->pos(),
                 QPoint(place(horizontal, size.width()), place(vertical, size.height())));
        // Only the position follows the target; a child that is not justified keeps its own size.
        QCOMPARE(fixture.child->size(), QSize(20, 20));
    }
}

void WidgetFloaterTest::justifiedChildSpansTheTarget()
{
    FloaterFixture fixture;
    fixture.floater->setChildWidget(fixture.child);
    fixture.floater->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    // Justify stretches the width to the target minus a margin on each side and keeps the child's
    // height, while AlignTop puts it one margin down.
    QCOMPARE(fixture.child->geometry(), QRect(m_margin, m_margin, 200 - 2 * m_margin, 20));

    fixture.target.resize(333, 120);
    QCOMPARE(fixture.child->geometry(), QRect(m_margin, m_margin, 333 - 2 * m_margin, 20));
}

void WidgetFloaterTest::followsResizesOfTheChild()
{
    FloaterFixture fixture;
    fixture.floater->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    fixture.floater->setChildWidget(fixture.child);

    // Resizing only the child must be enough to re-place it: the new corner is 200 − m_margin − 30
    // across and 100 − m_margin − 24 down.
    fixture.child->resize(30, 24);

    QCOMPARE(fixture.child->pos(), QPoint(200 - m_margin - 30, 100 - m_margin - 24));
}

// A scrolling view moves the children of its viewport with the contents; a child floated over
// the viewport stays where it floats.
void WidgetFloaterTest::staysWhenTheTargetScrollsItsChildren()
{
    FloaterFixture fixture;
    fixture.floater->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    fixture.floater->setChildWidget(fixture.child);
    const QPoint corner(200 - m_margin - 20, 100 - m_margin - 20);
    QCOMPARE(fixture.child->pos(), corner);

    // QWidget::scroll shifts all children, so the child must be put back at the same corner. Both
    // negative and positive offsets are checked.
    fixture.target.scroll(0, -30);
    QCOMPARE(fixture.child->pos(), corner);
    fixture.target.scroll(17, 45);
    QCOMPARE(fixture.child->pos(), corner);
}

void WidgetFloaterTest::forgetsADestroyedChild()
{
    FloaterFixture fixture;
    fixture.floater->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    fixture.floater->setChildWidget(fixture.child);

    // Deleting the child directly must clear childWidget(). The resize and alignment change that
    // follow make the floater lay out again with no child.
    delete fixture.child;
    QCOMPARE(fixture.floater->childWidget(), nullptr);
    fixture.target.resize(250, 150);
    fixture.floater->setAlignment(Qt::AlignLeft);
}

void WidgetFloaterTest::aReplacedChildIsNoLongerPlaced()
{
    FloaterFixture fixture;
    fixture.floater->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    fixture.floater->setChildWidget(fixture.child);
    auto *second = new QLabel;
    second->resize(10, 10);

    fixture.floater->setChildWidget(second);
    // The old child is moved by hand and must keep that spot after the resize. The new 10 × 10
    // child goes to the bottom-right corner of the 300 × 200 target.
    fixture.child->move(3, 4);
    fixture.target.resize(300, 200);

    QCOMPARE(fixture.child->pos(), QPoint(3, 4));
    QCOMPARE(second->pos(), QPoint(300 - m_margin - 10, 200 - m_margin - 10));
}

// QTEST_MAIN creates a QApplication, which the widgets and the QApplication::style() call in
// initTestCase need.
QTEST_MAIN(WidgetFloaterTest)
#include "widgetfloatertest.moc"
