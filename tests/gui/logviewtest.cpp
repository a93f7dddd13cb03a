// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/logview.h"

#include "colour/itemdelegate.h"

#include "testsupport.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace
{

// A table of any number of rows that holds nothing per row: cell (row, column) reads
// "line:column", where rows inserted at the front get the lines before the first one.
class CountingModel : public QAbstractTableModel
{
public:
    // Starts with no rows inserted at the front, so row r reads line r.
    CountingModel(int rows, int columns)
        : m_rows(rows)
        , m_columns(columns)
    {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Only the invisible root has rows; a valid parent has none, which keeps the model a flat
        // table.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        // Notes the row before building the text, so tests can prove which rows a view asked for.
        // The set is mutable because data is const.
        rowsRead.insert(index.row());
        // The line is the row minus the front offset: after insertAtFront(7), row 47 of column 0
        // reads "40:0".
        const QString text = QStringLiteral("%1:%2").arg(lineOf(index.row())).arg(index.column());
        // Only column 0 of the long row is widened: "500:0" repeated twenty times is a
        // 100-character string.
        return index.row() == m_longRow && index.column() == 0 ? text.repeated(20) : text;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return QStringLiteral("column %1").arg(section);
    }

    // Widened to qint64 before subtracting. With m_front at 7, row 0 is line -7.
    qint64 lineOf(int row) const { return qint64(row) - m_front; }
    void append(int count)
    {
        // New rows follow the last one: appending 5 to 100 rows announces rows 100 to 104.
        beginInsertRows(QModelIndex(), m_rows, m_rows + count - 1);
        m_rows += count;
        endInsertRows();
    }
    void insertAtFront(int count)
    {
        beginInsertRows(QModelIndex(), 0, count - 1);
        m_rows += count;
        m_front += count;
        endInsertRows();
    }
    void removeFromFront(int count)
    {
        // Undoes an insertion at the front. m_front shrinks with the rows, so the remaining rows
        // keep their line text; it may go negative once more rows are removed than were inserted.
        beginRemoveRows(QModelIndex(), 0, count - 1);
        m_rows -= count;
        m_front -= count;
        endRemoveRows();
    }
    void resetTo(int rows)
    {
        // A reset clears the front offset, so row r reads line r again.
        beginResetModel();
        m_rows = rows;
        m_front = 0;
        endResetModel();
    }
    // One row whose first cell is twenty times as wide as the others.
    void setLongRow(int row) { m_longRow = row; }

    // The rows whose text has been asked for.
    mutable std::set<int> rowsRead;

private:
    int m_rows;
    int m_columns;
    qint64 m_front = 0;
    // -1 matches no row, so by default no cell is widened.
    int m_longRow = -1;
};

// A cell as the delegate was asked to paint it.
struct Painted
{
    int row;
    int column;
    QStyle::State state;
    QRect rect;
    // The widget the style option named; the tests expect it to be the view itself.
    const QWidget *widget;
};

// Paints as the styled delegate does and notes every cell it paints and every row it measures.
class RecordingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Recorded in paint order before painting, one entry per call, so a cell painted twice
        // would show up twice.
        painted.push_back({index.row(), index.column(), option.state, option.rect, option.widget});
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the row is noted. A view asks for size hints when it fits a column, so this set
        // shows which rows fitting read.
        measured.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }

    // Mutable because paint and sizeHint are const overrides.
    mutable std::vector<Painted> painted;
    mutable std::set<int> measured;
};

// Sizes a view so that its viewport holds ten and a half rows.
template<typename View>
void showTenRows(View &view, int rowHeight)
{
    // The view is shown first because the viewport's height is only settled once the window has
    // been exposed.
    view.resize(500, 400);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        qFatal("the view was not shown");
    }
    // Ten full rows plus half a row: with a row height of 20 that is 210 pixels. The half row
    // keeps a page at ten rows while an eleventh row is partly on screen.
    const int wanted = 10 * rowHeight + rowHeight / 2;
    // Changes the window height by the gap between the wanted and the present viewport height,
    // since the header and frame take the rest of the window.
    view.resize(500, view.height() + wanted - view.viewport()->height());
    // Lets the resize reach the view before a test measures it.
    QCoreApplication::processEvents();
}

// A view of 100 rows of three columns, shown with room for ten and a half rows.
struct TenRows
{
    enum Painting
    {
        PaintAsUsual,
        // Through a RecordingDelegate, which keeps what it painted.
        RecordPainting,
    };

    // The delegate is installed before the model, so the first paint already goes through it. It
    // is parented to the view, which deletes it.
    explicit TenRows(Painting painting = PaintAsUsual)
    {
        if (painting == RecordPainting) {
            delegate = new RecordingDelegate(&view);
            view.setItemDelegate(delegate);
        }
        view.setModel(&model);
        showTenRows(view, view.rowHeight());
    }

    // Declared before the view, so it is built before the view and destroyed after it.
    CountingModel model{100, 3};
    LogView view;
    RecordingDelegate *delegate = nullptr;
};

QList<int> selectedRows(const QAbstractItemView &view)
{
    QList<int> rows;
    // selectedRows(0) returns only rows whose every column is selected. They are sorted because
    // the selection lists them in the order they were selected.
    const QModelIndexList indexes = view.selectionModel()->selectedRows(0);
    for (const QModelIndex &index : indexes) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Both ends are included: range(3, 6) is 3, 4, 5, 6, and the list is empty when last is below
// first.
QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row) {
        rows.append(row);
    }
    return rows;
}

// Plays one user action, written as "[shift+][ctrl+]click ROW", "right click ROW",
// "drag FROM TO", "[shift+][ctrl+]key NAME" or "ctrl+a", on a view that shows the rows it needs.
void play(QAbstractItemView &view, const QString &action)
{
    const QStringList words = action.split(QLatin1Char(' '));
    QString verb = words.at(0);
    Qt::KeyboardModifiers modifiers;
    if (verb.contains(QLatin1String("shift+"))) {
        modifiers |= Qt::ShiftModifier;
    }
    if (verb.contains(QLatin1String("ctrl+"))) {
        modifiers |= Qt::ControlModifier;
    }
    // Keeps what follows the last '+': "shift+ctrl+key" becomes "key" and "ctrl+a" becomes "a". A
    // verb without '+' stays whole, since lastIndexOf returns -1 and mid(0) is the whole string.
    verb = verb.mid(verb.lastIndexOf(QLatin1Char('+')) + 1);
    QWidget *viewport = view.viewport();
    // The centre of the row's first cell; the row must be on screen for a click there to hit it.
    const auto centre = [&view](int row) {
        return view.visualRect(view.model()->index(row, 0)).center();
    };
    if (verb == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, centre(words.at(1).toInt()));
    } else if (verb == QLatin1String("right")) {
        // In "right click ROW" the row is the third word.
        QTest::mouseClick(viewport, Qt::RightButton, modifiers, centre(words.at(2).toInt()));
    } else if (verb == QLatin1String("drag")) {
        const QPoint from = centre(words.at(1).toInt());
        const QPoint to = centre(words.at(2).toInt());
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
        // Four moves with the left button held let the view see a drag that passes the rows in
        // between, not a jump: from y=50 to y=130 the moves land at 70, 90, 110 and 130.
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to);
    } else if (verb == QLatin1String("a")) {
        // "ctrl+a" always sends Control alone, whatever modifiers were parsed.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    } else if (verb == QLatin1String("key")) {
        static const QHash<QString, Qt::Key> keys = {{QStringLiteral("Up"), Qt::Key_Up},
                                                     {QStringLiteral("Down"), Qt::Key_Down},
                                                     {QStringLiteral("PageUp"), Qt::Key_PageUp},
                                                     {QStringLiteral("PageDown"), Qt::Key_PageDown},
                                                     {QStringLiteral("Home"), Qt::Key_Home},
                                                     {QStringLiteral("End"), Qt::Key_End},
                                                     {QStringLiteral("Space"), Qt::Key_Space}};
        QTest::keyClick(&view, keys.value(words.at(1)), modifiers);
    } else {
        qFatal("unknown action");
    }
}

} // namespace

class LogViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectsLikeTheTreeView_data();
    void selectsLikeTheTreeView();
    void scrollToHints_data();
    void scrollToHints();
    void wheelScrollsByRows();
    void appendedRowsKeepThePlace();
    void rowsBeforeTheTopKeepTheRowsOnScreen();
    void resetKeepsTheTopRowWhereItStillIs();
    void newModelStartsAtTheTop();
    void hiddenAndMovedSections();
    void hundredMillionRows();
    void paintsThroughTheDelegate();
    void cellIsCutAtItsColumnsEdge_data();
    void cellIsCutAtItsColumnsEdge();
    void fitsColumnsToTheRowsOnScreen();
    void typingReadsNoRowsOffScreen();
    void accessibleTable();
    void accessibleTableHasTheColumnsOnScreen();
    void contextMenuOpensFromTheKeyboardAtTheCurrentRow_data();
    void contextMenuOpensFromTheKeyboardAtTheCurrentRow();
};

void LogViewTest::selectsLikeTheTreeView_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    // Whether a QTreeView (the table before) ends the same way.
    QTest::addColumn<bool>("likeTreeView");

    // likeTreeView defaults to true, so only the rows where this view knowingly differs pass
    // false.
    const auto row = [](const char *name, const QStringList &actions, const QList<int> &selected,
                        int current, bool likeTreeView = true) {
        QTest::newRow(name) << actions << selected << current << likeTreeView;
    };
    row("click selects the row", {QStringLiteral("click 3")}, {3}, 3);
    row("shift+click extends down", {QStringLiteral("click 3"), QStringLiteral("shift+click 6")},
        range(3, 6), 6);
    row("shift+click extends up", {QStringLiteral("click 6"), QStringLiteral("shift+click 2")},
        range(2, 6), 2);
    // The anchor stays at 4: shift+click 8 selects 4 to 8, then shift+click 1 replaces that with 1
    // to 4.
    row("a second shift+click moves the end",
        {QStringLiteral("click 4"), QStringLiteral("shift+click 8"),
         QStringLiteral("shift+click 1")},
        range(1, 4), 1);
    row("ctrl+click adds a row", {QStringLiteral("click 1"), QStringLiteral("ctrl+click 4")},
        {1, 4}, 4);
    // Ctrl+click on a selected row deselects it but still makes it current, so the current row is
    // 2 although 2 is not selected.
    row("ctrl+click removes a selected row",
        {QStringLiteral("click 1"), QStringLiteral("shift+click 4"),
         QStringLiteral("ctrl+click 2")},
        {1, 3, 4}, 2);
    // The ctrl+clicked row becomes the anchor: shift+click 7 adds 5 to 7 and keeps row 1.
    row("shift+click extends from the row ctrl+clicked",
        {QStringLiteral("click 1"), QStringLiteral("ctrl+click 5"),
         QStringLiteral("shift+click 7")},
        {1, 5, 6, 7}, 7);
    row("click on a selected row selects it alone",
        {QStringLiteral("click 1"), QStringLiteral("shift+click 4"), QStringLiteral("click 2")},
        {2}, 2);
    // A right click inside the selection keeps the selection and only moves the current row.
    row("right click keeps the selection it is in",
        {QStringLiteral("click 1"), QStringLiteral("shift+click 4"),
         QStringLiteral("right click 2")},
        range(1, 4), 2);
    row("right click elsewhere selects its row",
        {QStringLiteral("click 1"), QStringLiteral("shift+click 4"),
         QStringLiteral("right click 7")},
        {7}, 7);
    row("drag selects the rows passed", {QStringLiteral("drag 2 6")}, range(2, 6), 6);
    row("drag upwards", {QStringLiteral("drag 7 3")}, range(3, 7), 3);
    row("ctrl+drag adds rows", {QStringLiteral("click 0"), QStringLiteral("ctrl+drag 3 5")},
        {0, 3, 4, 5}, 5);
    row("Down selects the next row", {QStringLiteral("click 3"), QStringLiteral("key Down")}, {4},
        4);
    row("Up selects the row before", {QStringLiteral("click 3"), QStringLiteral("key Up")}, {2}, 2);
    row("Up on the first row stays", {QStringLiteral("click 0"), QStringLiteral("key Up")}, {0}, 0);
    // The focus that came by the keyboard made the first row current, without selecting it.
    row("Down from the row the focus made current", {QStringLiteral("key Down")}, {1}, 1);
    row("shift+Down extends",
        {QStringLiteral("click 3"), QStringLiteral("shift+key Down"),
         QStringLiteral("shift+key Down")},
        range(3, 5), 5);
    row("shift+Up after shift+Down shrinks",
        {QStringLiteral("click 3"), QStringLiteral("shift+key Down"),
         QStringLiteral("shift+key Down"), QStringLiteral("shift+key Up")},
        range(3, 4), 4);
    row("ctrl+Down moves the current row only",
        {QStringLiteral("click 3"), QStringLiteral("ctrl+key Down")}, {3}, 4);
    row("ctrl+Space then adds the current row",
        {QStringLiteral("click 3"), QStringLiteral("ctrl+key Down"),
         QStringLiteral("ctrl+key Down"), QStringLiteral("ctrl+key Space")},
        {3, 5}, 5);
    // A page is the ten full rows, so PageDown from row 0 lands on row 10.
    row("PageDown goes a page down", {QStringLiteral("click 0"), QStringLiteral("key PageDown")},
        {10}, 10);
    // Where PageDown and PageUp land depends on how far the view has scrolled, so the end row, 14,
    // is the one the tree view also reaches.
    row("PageUp goes a page up",
        {QStringLiteral("click 5"), QStringLiteral("key PageDown"), QStringLiteral("key PageDown"),
         QStringLiteral("key PageUp")},
        {14}, 14);
    // PageUp from row 4 cannot go a whole page up and stops at row 0.
    row("PageUp near the top goes to the first row",
        {QStringLiteral("click 4"), QStringLiteral("key PageUp")}, {0}, 0);
    // Shift+PageDown from row 2 selects row 2 through row 12, one page on.
    row("shift+PageDown extends by a page",
        {QStringLiteral("click 2"), QStringLiteral("shift+key PageDown")}, range(2, 12), 12);
    row("End goes to the last row", {QStringLiteral("click 3"), QStringLiteral("key End")}, {99},
        99);
    row("Home goes to the first row",
        {QStringLiteral("click 3"), QStringLiteral("key End"), QStringLiteral("key Home")}, {0}, 0);
    row("shift+End extends to the last row",
        {QStringLiteral("click 5"), QStringLiteral("shift+key End")}, range(5, 99), 99);
    row("shift+Home extends to the first row",
        {QStringLiteral("click 5"), QStringLiteral("shift+key Home")}, range(0, 5), 0);
    // Where this view differs: Ctrl+End and Ctrl+Home select like End and Home (a tree view
    // moves the current row alone, and the line pane would not follow).
    row("ctrl+End selects the last row",
        {QStringLiteral("click 3"), QStringLiteral("ctrl+key End")}, {99}, 99, false);
    // Starting at row 30 and pressing End scrolls away from the top, so Ctrl+Home must both scroll
    // back and select row 0.
    row("ctrl+Home selects the first row",
        {QStringLiteral("click 30"), QStringLiteral("key End"), QStringLiteral("ctrl+key Home")},
        {0}, 0, false);
    row("shift+ctrl+End extends to the last row",
        {QStringLiteral("click 8"), QStringLiteral("shift+ctrl+key End")}, range(8, 99), 99, false);
    row("shift+ctrl+Home extends to the first row",
        {QStringLiteral("click 2"), QStringLiteral("shift+ctrl+key Home")}, range(0, 2), 0, false);
    // Ctrl+A selects all 100 rows and leaves the current row at 3.
    row("ctrl+a selects every row", {QStringLiteral("click 3"), QStringLiteral("ctrl+a")},
        range(0, 99), 3);
}

// The window relies on the selection and current row the table gives it after each click and
// key, as the tree view gave them. Each sequence runs on this view and, where it should end
// alike, on a QTreeView of the same size over the same rows.
void LogViewTest::selectsLikeTheTreeView()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(bool, likeTreeView);

    TenRows f;
    // Every page count in the data assumes ten full rows per page.
    QCOMPARE(f.view.pageRows(), 10);
    // Key actions go to the view that has the focus.
    f.view.setFocus();
    for (const QString &action : actions) {
        play(f.view, action);
    }
    QCOMPARE(selectedRows(f.view), selected);
    // The view's own count must agree with the rows the selection model holds as whole rows.
    QCOMPARE(f.view.selectedRowCount(), selected.size());
    QCOMPARE(f.view.currentIndex().row(), current);
    // The current row is in f.view.
    QVERIFY(f.view.viewport()->rect().intersects(f.view.visualRect(f.view.currentIndex())));

    // The tree view is set up as a flat table with uniform rows and extended selection, and sized
    // with the LogView's row height, so both views have the same page size.
    QTreeView tree;
    tree.setRootIsDecorated(false);
    tree.setUniformRowHeights(true);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree.setModel(&f.model);
    showTenRows(tree, f.view.rowHeight());
    tree.setFocus();
    for (const QString &action : actions) {
        play(tree, action);
    }
    if (likeTreeView) {
        QCOMPARE(selectedRows(tree), selected);
        QCOMPARE(tree.currentIndex().row(), current);
    } else {
        // For the rows where this view differs, the tree view must end differently, or the row
        // would be wrongly marked.
        QVERIFY(selectedRows(tree) != selected);
    }
}

void LogViewTest::scrollToHints_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("expectedTop");

    // With ten full rows, ensuring row 50 is visible from the top puts it on the last full row:
    // rows 41 to 50, top 41.
    QTest::newRow("ensure visible: below")
        << 0 << 50 << int(QAbstractItemView::EnsureVisible) << 41;
    QTest::newRow("ensure visible: above")
        << 60 << 50 << int(QAbstractItemView::EnsureVisible) << 50;
    QTest::newRow("ensure visible: in view")
        << 45 << 50 << int(QAbstractItemView::EnsureVisible) << 45;
    // At top 40, row 50 is only the half row, which does not count as visible, so the view scrolls
    // to top 41.
    QTest::newRow("ensure visible: half in view at the bottom")
        << 40 << 50 << int(QAbstractItemView::EnsureVisible) << 41;
    QTest::newRow("at top") << 0 << 50 << int(QAbstractItemView::PositionAtTop) << 50;
    // Putting row 95 at the top would pass the maximum top row, 100 - 10 = 90, so the view stops
    // at 90.
    QTest::newRow("at top, near the end") << 0 << 95 << int(QAbstractItemView::PositionAtTop) << 90;
    QTest::newRow("at bottom") << 80 << 50 << int(QAbstractItemView::PositionAtBottom) << 41;
    // Putting row 3 at the bottom would need top -6, so the view stops at 0.
    QTest::newRow("at bottom, near the start")
        << 80 << 3 << int(QAbstractItemView::PositionAtBottom) << 0;
    // At the centre, row 50 has five rows above it: top 45.
    QTest::newRow("at centre") << 0 << 50 << int(QAbstractItemView::PositionAtCenter) << 45;
    // Centring row 98 would need top 93, beyond the maximum of 90.
    QTest::newRow("at centre, near the end")
        << 0 << 98 << int(QAbstractItemView::PositionAtCenter) << 90;
}

void LogViewTest::scrollToHints()
{
    QFETCH(int, top);
    QFETCH(int, row);
    QFETCH(int, hint);
    QFETCH(int, expectedTop);

    TenRows f;
    // The scroll bar counts rows, not pixels: a value of 40 puts row 40 at the top.
    f.view.verticalScrollBar()->setValue(top);
    QCOMPARE(f.view.topRow(), top);
    const QModelIndex index = f.model.index(row, 1);
    f.view.scrollTo(index, QAbstractItemView::ScrollHint(hint));
    QCOMPARE(f.view.topRow(), expectedTop);
    const QRect rect = f.view.visualRect(index);
    // The cell's top is its distance from the top row in rows times the row height: row 50 at top
    // 41 sits nine rows down.
    QCOMPARE(rect.top(), (row - expectedTop) * f.view.rowHeight());
    // Shrinks the rect to its one-pixel left edge, so the check is that the whole height of the
    // row lies in the viewport, whatever the cell's width.
    QVERIFY(f.view.viewport()->rect().contains(rect.adjusted(0, 0, -rect.width() + 1, 0)));
    QCOMPARE(f.view.indexAt(rect.center()), index);
}

void LogViewTest::wheelScrollsByRows()
{
    TenRows f;
    const QPoint inside = f.view.viewport()->rect().center();
    // A vertical angle delta of -120 is one notch of the wheel, downwards.
    QWheelEvent down(inside, f.view.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view.viewport(), &down);
    // One notch scrolls by wheelScrollLines rows, a whole number of rows, so the row hit at (1, 1)
    // is the new top row.
    QCOMPARE(f.view.topRow(), QApplication::wheelScrollLines());
    QCOMPARE(f.view.indexAt(QPoint(1, 1)).row(), QApplication::wheelScrollLines());
}

// Lines appended to a log that the user reads further up leave the rows on screen alone; at the
// bottom, scrolling to the bottom (auto scroll) shows the new last row.
void LogViewTest::appendedRowsKeepThePlace()
{
    TenRows f;
    f.view.scrollTo(f.model.index(40, 0), QAbstractItemView::PositionAtTop);
    const QImage before = f.view.viewport()->grab().toImage();
    f.model.append(1000);
    QCOMPARE(f.view.topRow(), 40);
    QCOMPARE(f.view.viewport()->grab().toImage(), before);
    // The maximum scroll value is the row count minus a page: 1100 - 10.
    QCOMPARE(f.view.verticalScrollBar()->maximum(), 1100 - 10);

    f.view.scrollToBottom();
    // Scrolled to the bottom of 1100 rows, the top is 1090 and rows 1090 to 1099 fill the ten full
    // rows.
    QCOMPARE(f.view.topRow(), 1090);
    f.model.append(5);
    // Appending while at the bottom does not follow the new rows; the caller has to scroll again.
    QCOMPARE(f.view.topRow(), 1090);
    QVERIFY(!f.view.viewport()->rect().contains(f.view.visualRect(f.model.index(1104, 0))));
    f.view.scrollToBottom();
    // After the new scroll, 1105 rows put row 1104 on the last full row.
    QCOMPARE(f.view.bottomRow(), 1104);
    QVERIFY(f.view.viewport()->rect().contains(f.view.visualRect(f.model.index(1104, 0))));
}

void LogViewTest::rowsBeforeTheTopKeepTheRowsOnScreen()
{
    TenRows f;
    f.view.scrollTo(f.model.index(40, 0), QAbstractItemView::PositionAtTop);
    const QImage before = f.view.viewport()->grab().toImage();
    f.model.insertAtFront(7);
    QCOMPARE(f.view.topRow(), 47);
    QCOMPARE(f.model.lineOf(f.view.topRow()), 40);
    QCOMPARE(f.view.viewport()->grab().toImage(), before);
    f.model.removeFromFront(7);
    QCOMPARE(f.view.topRow(), 40);
    QCOMPARE(f.view.viewport()->grab().toImage(), before);
    // With the top row itself removed, the row after the removed ones is at the top.
    f.model.removeFromFront(45);
    // Removing 45 rows takes away old rows 0 to 44, the top row 40 among them; old row 45 is now
    // row 0 and becomes the top.
    QCOMPARE(f.view.topRow(), 0);
    QCOMPARE(f.model.lineOf(0), 45);
}

// A reset (an edited highlight recolours every row) keeps the user's place; a table that has
// shrunk shows its end.
void LogViewTest::resetKeepsTheTopRowWhereItStillIs()
{
    TenRows f;
    f.view.verticalScrollBar()->setValue(40);
    f.view.selectionModel()->setCurrentIndex(f.model.index(42, 0),
                                             QItemSelectionModel::ClearAndSelect);
    // A reset to the same number of rows keeps top 40 but drops the current row and the selection.
    f.model.resetTo(100);
    QCOMPARE(f.view.topRow(), 40);
    QVERIFY(!f.view.currentIndex().isValid());
    QVERIFY(f.view.selectionModel()->selection().isEmpty());
    f.model.resetTo(25);
    // With 25 rows the top can be at most 25 - 10 = 15, so rows 15 to 24 are shown.
    QCOMPARE(f.view.topRow(), 15);
    QCOMPARE(f.view.bottomRow(), 24);
    f.model.resetTo(0);
    QCOMPARE(f.view.topRow(), 0);
    // With no rows, the bottom row is -1: there is no row.
    QCOMPARE(f.view.bottomRow(), -1);
}

void LogViewTest::newModelStartsAtTheTop()
{
    CountingModel first(100, 3);
    CountingModel second(100, 3);
    LogView view;
    view.setModel(&first);
    showTenRows(view, view.rowHeight());
    view.verticalScrollBar()->setValue(40);
    view.setModel(&second);
    // Switching models starts at row 0, however far the first model had been scrolled.
    QCOMPARE(view.topRow(), 0);
    QCOMPARE(view.indexAt(QPoint(1, 1)), second.index(0, 0));
}

// Sections the header hides are neither painted nor hit; moved ones are painted and hit where
// they stand.
void LogViewTest::hiddenAndMovedSections()
{
    TenRows f(TenRows::RecordPainting);
    f.view.setColumnWidth(0, 100);
    f.view.setColumnWidth(1, 120);
    f.view.header()->hideSection(1);
    f.view.header()->moveSection(2, 0);
    // Moving section 2 to the front leaves the order 2, 1, 0 on screen, with 1 hidden.
    QCOMPARE(f.view.header()->logicalIndex(0), 2);

    // Cleared so that only the cells painted by the grab below are counted.
    f.delegate->painted.clear();
    f.view.viewport()->grab();
    QVERIFY(!f.delegate->painted.empty());
    std::vector<Painted> firstRow;
    for (const Painted &cell : f.delegate->painted) {
        QVERIFY2(cell.column != 1, "a hidden column was painted");
        if (cell.row == 0) {
            firstRow.push_back(cell);
        }
    }
    // The first row has two cells painted, columns 2 and 0, because hidden column 1 is skipped.
    QCOMPARE(int(firstRow.size()), 2);
    std::sort(firstRow.begin(), firstRow.end(),
              [](const Painted &a, const Painted &b) { return a.rect.x() < b.rect.x(); });
    QCOMPARE(firstRow.at(0).column, 2);
    QCOMPARE(firstRow.at(0).rect.x(), 0);
    QCOMPARE(firstRow.at(1).column, 0);
    // Column 0 starts where column 2 ends, with no room left for hidden column 1.
    QCOMPARE(firstRow.at(1).rect.x(), f.view.header()->sectionSize(2));

    // One pixel into row 3.
    const int y = f.view.rowHeight() * 3 + 1;
    QCOMPARE(f.view.indexAt(QPoint(5, y)), f.model.index(3, 2));
    QCOMPARE(f.view.indexAt(QPoint(f.view.header()->sectionSize(2) + 5, y)), f.model.index(3, 0));
    // A hidden column has a null rect.
    QVERIFY(f.view.visualRect(f.model.index(3, 1)).isNull());
    QCOMPARE(f.view.visualRect(f.model.index(3, 0)).x(), f.view.header()->sectionSize(2));

    // Scrolled sideways, the sections move with the rows.
    f.view.header()->resizeSection(0, 2000);
    // Widening column 0 to 2000 gives the view room to scroll sideways.
    f.view.horizontalScrollBar()->setValue(30);
    QCOMPARE(f.view.header()->offset(), 30);
    // Scrolled by 30, the leftmost section starts at x = -30, and the point at x = 5 still falls
    // inside it.
    QCOMPARE(f.view.visualRect(f.model.index(3, 2)).x(), -30);
    QCOMPARE(f.view.indexAt(QPoint(5, y)), f.model.index(3, 2));
}

// A table of a hundred million rows: nothing in the view grows with the rows, and every row is
// reached, hit and selected in rows, never in pixels of the whole table.
void LogViewTest::hundredMillionRows()
{
    // One hundred million rows; positions in pixels would overflow int at this size.
    const int rows = 100000000;
    CountingModel model(rows, 3);
    LogView view;
    view.setModel(&model);
    showTenRows(view, view.rowHeight());
    view.setFocus();

    // Down gives the view a current row first; End then moves it to the last row.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_End);
    const QModelIndex last = model.index(rows - 1, 0);
    QCOMPARE(view.currentIndex(), last);
    // The last row is the tenth full row, so the top is rows - 10 and the last row sits nine row
    // heights down.
    QCOMPARE(view.topRow(), rows - 10);
    QCOMPARE(view.bottomRow(), rows - 1);
    const QRect rect = view.visualRect(last);
    QCOMPARE(rect.top(), 9 * view.rowHeight());
    QVERIFY(view.viewport()->rect().contains(rect.center()));
    QCOMPARE(view.indexAt(rect.center()), last);
    QCOMPARE(selectedRows(view), QList<int>({rows - 1}));

    // Rows far off screen have rectangles far off screen, never wrapped around.
    QVERIFY(view.visualRect(model.index(0, 0)).bottom() < 0);
    view.scrollToTop();
    QVERIFY(view.visualRect(last).top() > view.viewport()->height());

    // A click on the first row and Shift+End select every row at once.
    view.scrollToBottom();
    // From the bottom, scrolling to row 0 brings it back on screen so the click lands on it.
    view.scrollTo(model.index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(model.index(0, 0)).center());
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    // All hundred million rows are selected and reported as one count.
    QCOMPARE(view.selectedRowCount(), rows);
    // Shift+End also scrolled to the end.
    QCOMPARE(view.topRow(), rows - 10);

    // A million rows more at the end change nothing on screen.
    view.scrollTo(model.index(rows / 2, 0), QAbstractItemView::PositionAtCenter);
    const int top = view.topRow();
    const QImage before = view.viewport()->grab().toImage();
    model.append(1000000);
    QCOMPARE(view.topRow(), top);
    QCOMPARE(view.viewport()->grab().toImage(), before);
    // The maximum scroll value is 101,000,000 rows minus a page of 10.
    QCOMPARE(view.verticalScrollBar()->maximum(), rows + 1000000 - 10);
    view.scrollToBottom();
    QCOMPARE(view.bottomRow(), rows + 1000000 - 1);
}

// Every cell on screen, and only those, goes through the delegate, with the states a tree view
// gives it: selected rows, the current cell while the view has the focus, the hovered row.
void LogViewTest::paintsThroughTheDelegate()
{
    TenRows f(TenRows::RecordPainting);
    // Row 20 at the top.
    f.view.verticalScrollBar()->setValue(20);
    // The window must be active for the current cell to be painted with the focus state.
    QApplication::setActiveWindow(&f.view);
    f.view.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.view));
    // Row 23 becomes current and the only selected row; row 25 is then added, and the hover is
    // sent over row 27.
    f.view.selectionModel()->setCurrentIndex(
        f.model.index(23, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    f.view.selectionModel()->select(f.model.index(25, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QHoverEvent hover(QEvent::HoverMove, f.view.visualRect(f.model.index(27, 1)).center(),
                      QPoint());
    QApplication::sendEvent(f.view.viewport(), &hover);

    f.delegate->painted.clear();
    f.view.viewport()->grab();
    std::set<int> paintedRows;
    for (const Painted &cell : f.delegate->painted) {
        paintedRows.insert(cell.row);
        const QModelIndex index = f.model.index(cell.row, cell.column);
        QCOMPARE(cell.rect, f.view.visualRect(index));
        QCOMPARE(cell.widget, &f.view);
        // Exactly rows 23 and 25 are painted as selected.
        QCOMPARE(cell.state.testFlag(QStyle::State_Selected), cell.row == 23 || cell.row == 25);
        // Only the current cell, column 0 of row 23, is painted with the focus.
        QCOMPARE(cell.state.testFlag(QStyle::State_HasFocus), cell.row == 23 && cell.column == 0);
        QCOMPARE(cell.state.testFlag(QStyle::State_MouseOver), cell.row == 27);
        QVERIFY(cell.state.testFlag(QStyle::State_Enabled));
    }
    // Rows 20 to 30: ten full rows and the half row.
    QCOMPARE(paintedRows, std::set<int>({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
    // Eleven rows of three columns, each cell painted once.
    QCOMPARE(int(f.delegate->painted.size()), 11 * 3);

    // Without the focus, no cell is painted as focused.
    f.view.clearFocus();
    f.delegate->painted.clear();
    f.view.viewport()->grab();
    QVERIFY(
        std::none_of(f.delegate->painted.cbegin(), f.delegate->painted.cend(),
                     [](const Painted &c) { return c.state.testFlag(QStyle::State_HasFocus); }));
}

void LogViewTest::cellIsCutAtItsColumnsEdge_data()
{
    QTest::addColumn<QString>("text");

    // 200 characters, far wider than the 80-pixel column.
    QTest::newRow("plain text") << QStringLiteral("abcdefghij").repeated(20);
    QTest::newRow("tab-separated") << QStringLiteral("ab\tcd\tef\tgh\tij\t").repeated(20);
    // Forty tabs expand past the column's edge before any text is reached.
    QTest::newRow("tabs only, then text")
        << QString(QString(40, QLatin1Char('\t')) + QStringLiteral("end"));
}

// A cell's text, tabs or not, is painted within its column: nothing of it reaches the next
// column, which stays as empty as its own (empty) text.
void LogViewTest::cellIsCutAtItsColumnsEdge()
{
    QFETCH(QString, text);
    QStandardItemModel model(1, 2);
    model.setItem(0, 0, new QStandardItem(text));
    model.setItem(0, 1, new QStandardItem(QString()));
    LogView view;
    view.setItemDelegate(new ItemDelegate(&view));
    view.setModel(&model);
    showTenRows(view, view.rowHeight());
    // Column 0 is narrowed to 80 pixels so its text has to be cut.
    view.setColumnWidth(0, 80);
    QCoreApplication::processEvents();

    const QImage image = view.viewport()->grab().toImage();
    const QColor base = view.palette().color(QPalette::Base);
    // Counts the pixels in the rect that differ from the base colour.
    const auto inkIn = [&](const QRect &rect) {
        int ink = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ink += image.pixelColor(x, y) != base;
            }
        }
        return ink;
    };
    const QRect first = view.visualRect(model.index(0, 0));
    const QRect second = view.visualRect(model.index(0, 1));
    QCOMPARE(first.width(), 80);
    // The second cell starts after the first one ends, so the two rects do not overlap.
    QVERIFY(second.left() > first.right());
    QVERIFY(inkIn(first) > 0);
    // The second cell's own text is empty, so any ink in it could only come from the first cell.
    QCOMPARE(inkIn(second), 0);
}

// Fitting a column measures the rows on screen (a log of millions of rows is never read whole
// for it) and the title.
void LogViewTest::fitsColumnsToTheRowsOnScreen()
{
    CountingModel model(1000, 3);
    // Row 500 is far off screen and holds the wide cell.
    model.setLongRow(500);
    LogView view;
    auto *delegate = new RecordingDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    showTenRows(view, view.rowHeight());

    delegate->measured.clear();
    view.resizeColumnToContents(0);
    // Only rows 0 to 10 are measured: the ten full rows and the half row.
    QCOMPARE(delegate->measured, std::set<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const int narrow = view.columnWidth(0);
    // The width is the larger of the rows' size hint and the title's.
    QCOMPARE(narrow, qMax(view.sizeHintForColumn(0), view.header()->sectionSizeHint(0)));

    view.scrollTo(model.index(500, 0), QAbstractItemView::PositionAtTop);
    view.resizeColumnToContents(0);
    // With row 500 at the top, its cell, twenty times as long, sets a width more than five times
    // the first.
    QVERIFY(view.columnWidth(0) > narrow * 5);
}

// Item views find a row by the letters typed on them by reading row after row; on a log of
// millions of lines that held the window for as long as parsing all of them takes.
void LogViewTest::typingReadsNoRowsOffScreen()
{
    CountingModel model(1000, 3);
    LogView view;
    view.setModel(&model);
    showTenRows(view, view.rowHeight());
    view.setFocus();
    // Clicking row 2 makes it current and selected.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(model.index(2, 0)).center());
    model.rowsRead.clear();
    QTest::keyClicks(&view, QStringLiteral("x9"));
    // Any rows read while typing are at most the last row on screen.
    QVERIFY(std::all_of(model.rowsRead.cbegin(), model.rowsRead.cend(),
                        [&view](int row) { return row <= view.bottomRow(); }));
    // The typed letters move neither the current row nor the selection.
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(selectedRows(view), QList<int>({2}));
}

void LogViewTest::accessibleTable()
{
    CountingModel model(100, 3);
    LogView view;
    view.setAccessibleName(QStringLiteral("Log lines"));
    view.setModel(&model);
    showTenRows(view, view.rowHeight());
    // Row 30 at the top.
    view.verticalScrollBar()->setValue(30);

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Log lines"));
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    // The row count covers the whole model, not only the rows on screen.
    QCOMPARE(cells->rowCount(), 100);
    QCOMPARE(cells->columnCount(), 3);
    QCOMPARE(cells->columnDescription(1), QStringLiteral("column 1"));

    // The children: the column titles, then the cells of the rows on screen (30 to 40).
    QCOMPARE(table->childCount(), 3 + 11 * 3);
    // The third child is the third column's header.
    QCOMPARE(table->child(2)->role(), QAccessible::ColumnHeader);
    QCOMPARE(table->child(2)->text(QAccessible::Name), QStringLiteral("column 2"));
    // Three headers, then four rows of three cells (rows 30 to 33), then column 1: the cell of row
    // 34, column 1.
    QAccessibleInterface *cell = table->child(3 + 4 * 3 + 1);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("34:1"));
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 34);
    // The header cell of column 1 is the table's child 1.
    QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0), table->child(1));
    QCOMPARE(table->indexOfChild(cell), 3 + 4 * 3 + 1);
    QCOMPARE(cell->parent(), table);
    QCOMPARE(cell->rect().center(),
             view.viewport()->mapToGlobal(view.visualRect(model.index(34, 1)).center()));
    QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    // The children end after 3 + 33; the next index gives nothing.
    QVERIFY(!table->child(3 + 11 * 3));
    // Any cell by row and column, also off screen.
    QCOMPARE(cells->cellAt(99, 2)->text(QAccessible::Name), QStringLiteral("99:2"));
    // Row 99 is off screen, so its cell is marked offscreen.
    QVERIFY(cells->cellAt(99, 2)->state().offscreen);
    // Row 100 is past the last row, so there is no cell.
    QVERIFY(!cells->cellAt(100, 0));

    view.selectionModel()->select(QItemSelection(model.index(31, 0), model.index(33, 2)),
                                  QItemSelectionModel::Select);
    view.selectionModel()->select(QItemSelection(model.index(80, 0), model.index(89, 2)),
                                  QItemSelectionModel::Select);
    // Rows 31 to 33 and 80 to 89 make thirteen selected rows.
    QCOMPARE(cells->selectedRowCount(), 13);
    QCOMPARE(cells->selectedRows(), QList<int>({31, 32, 33}));
    QVERIFY(cells->isRowSelected(85));
    QVERIFY(!cells->isRowSelected(34));
    QVERIFY(cells->cellAt(32, 0)->state().selected);
    // Selecting row 50 adds one more, fourteen in all.
    QVERIFY(cells->selectRow(50));
    QCOMPARE(cells->selectedRowCount(), 14);

    // Rows appended leave the cells handed out as they are; a reset forgets them.
    const QAccessible::Id id = QAccessible::uniqueId(cell);
    // The change event is passed to the table interface by hand, telling it that rows 100 to 109
    // were added.
    model.append(10);
    QAccessibleTableModelChangeEvent appended(&view,
                                              QAccessibleTableModelChangeEvent::RowsInserted);
    appended.setFirstRow(100);
    appended.setLastRow(109);
    cells->modelChange(&appended);
    QCOMPARE(cells->rowCount(), 110);
    // After the insertion, the same id still gives the same interface.
    QCOMPARE(QAccessible::accessibleInterface(id), cell);
    QAccessibleTableModelChangeEvent reset(&view, QAccessibleTableModelChangeEvent::ModelReset);
    cells->modelChange(&reset);
    // After a reset the old id is unregistered, and a new interface serves row 34, column 1.
    QVERIFY(!QAccessible::accessibleInterface(id));
    QCOMPARE(table->child(3 + 4 * 3 + 1)->text(QAccessible::Name), QStringLiteral("34:1"));
}

// A screen reader gets the columns the user sees, in the order on screen: here 0, 3 and 2, with
// column 3 moved before 1, and 1 hidden.
void LogViewTest::accessibleTableHasTheColumnsOnScreen()
{
    CountingModel model(100, 4);
    LogView view;
    view.setModel(&model);
    showTenRows(view, view.rowHeight());
    view.verticalScrollBar()->setValue(30);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    // Cells a client got before the columns changed.
    const QAccessible::Id ofHiddenColumn = QAccessible::uniqueId(cells->cellAt(34, 1));
    // Both ids are taken before the header changes, as a client would hold them.
    const QAccessible::Id ofMovedColumn = QAccessible::uniqueId(cells->cellAt(34, 3));

    // Moving section 3 to visual position 1 gives the order 0, 3, 1, 2; hiding 1 leaves 0, 3, 2.
    view.header()->moveSection(3, 1);
    view.header()->setSectionHidden(1, true);

    const QList<int> onScreen{0, 3, 2};
    // Only the columns shown are counted: three.
    QCOMPARE(cells->columnCount(), onScreen.size());
    // Still three headers plus eleven rows of three cells.
    QCOMPARE(table->childCount(), 3 + 11 * 3);
    for (int column = 0; column < onScreen.size(); ++column) {
        const int modelColumn = onScreen.at(column);
        const QString title = QStringLiteral("column %1").arg(modelColumn);
        QCOMPARE(cells->columnDescription(column), title);
        QAccessibleInterface *header = table->child(column);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(header->text(QAccessible::Name), title);
        QCOMPARE(table->indexOfChild(header), column);
        QCOMPARE(table->childAt(header->rect().center().x(), header->rect().center().y()), header);

        QAccessibleInterface *cell = cells->cellAt(34, column);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("34:%1").arg(modelColumn));
        QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0), header);
        // Child index: three headers, twelve cells for rows 30 to 33, then the column on screen.
        QCOMPARE(table->child(3 + 4 * 3 + column), cell);
        QCOMPARE(table->indexOfChild(cell), 3 + 4 * 3 + column);
        QCOMPARE(
            cell->rect().center(),
            view.viewport()->mapToGlobal(view.visualRect(model.index(34, modelColumn)).center()));
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    // With three columns shown, there is no fourth column on screen.
    QVERIFY(!cells->cellAt(34, 3));
    QVERIFY(!table->child(3 + 11 * 3));
    // What the client had: the hidden column's cell is gone or no longer valid, the moved one is
    // in its new place.
    const QAccessibleInterface *hidden = QAccessible::accessibleInterface(ofHiddenColumn);
    QVERIFY(!hidden || !hidden->isValid());
    QAccessibleInterface *moved = QAccessible::accessibleInterface(ofMovedColumn);
    QVERIFY(!moved || moved->tableCellInterface()->columnIndex() == 1);

    view.selectionModel()->select(QItemSelection(model.index(31, 0), model.index(31, 3)),
                                  QItemSelectionModel::Select);
    // Row 31 is selected in all four model columns, but only three cells count, because the hidden
    // column is left out; they come in the order on screen.
    QCOMPARE(cells->selectedCellCount(), 3);
    QStringList selected;
    const QList<QAccessibleInterface *> selectedCells = cells->selectedCells();
    for (const QAccessibleInterface *cell : selectedCells) {
        selected.append(cell->text(QAccessible::Name));
    }
    QCOMPARE(selected,
             QStringList({QStringLiteral("31:0"), QStringLiteral("31:3"), QStringLiteral("31:2")}));

    // Shown again, the column is back where the user left it: after the moved one.
    view.header()->setSectionHidden(1, false);
    // Showing the column again brings the count back to four, with column 1 at position 2, after 0
    // and 3.
    QCOMPARE(cells->columnCount(), 4);
    QCOMPARE(cells->columnDescription(2), QStringLiteral("column 1"));
    QCOMPARE(cells->cellAt(34, 2)->text(QAccessible::Name), QStringLiteral("34:1"));
}

void LogViewTest::contextMenuOpensFromTheKeyboardAtTheCurrentRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("topRow");
    // F10 is sent with Shift; the Menu key is sent with no modifier.
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << 5 << 0;
    QTest::newRow("the Menu key") << int(Qt::Key_Menu) << 5 << 0;
    // With row 60 at the top, current row 5 is off screen, so opening the menu must bring it back.
    QTest::newRow("at the current row brought back on screen") << int(Qt::Key_Menu) << 5 << 60;
    // -1 means no current row, and the menu is expected at the top of the viewport.
    QTest::newRow("at the top without a current row") << int(Qt::Key_F10) << -1 << 0;
}

// From the keyboard the menu opens at the current row, below it, however far the mouse is.
void LogViewTest::contextMenuOpensFromTheKeyboardAtTheCurrentRow()
{
    QFETCH(int, key);
    QFETCH(int, current);
    QFETCH(int, topRow);
    TenRows rows;
    LogView &view = rows.view;
    QAction copy(QStringLiteral("Copy"));
    view.addAction(&copy);
    // With this policy the menu lists the view's actions, here only Copy.
    view.setContextMenuPolicy(Qt::ActionsContextMenu);
    if (current >= 0) {
        view.setCurrentIndex(rows.model.index(current, 0));
    } else {
        // Focused, the view made its first row current.
        view.selectionModel()->clearCurrentIndex();
    }
    view.verticalScrollBar()->setValue(topRow);
    // The mouse rests over the bottom row on screen, column 2, away from the current row, so a
    // menu placed at the mouse would fail the position check.
    QTest::mouseMove(view.viewport(), view.visualRect(rows.model.index(topRow + 9, 2)).center());

    QList<QAction *> offered;
    QPoint opened;
    QPoint expected;
    const auto answer = TestSupport::answerPopupMenu([&](QMenu *menu) {
        offered = menu->actions();
        opened = menu->pos();
        // Computed inside the handler, after the view has scrolled the current row back on screen.
        // For -1 the index is invalid, and the position below uses 0 instead.
        const QRect currentRect = view.visualRect(rows.model.index(current, 0));
        // The viewport's left edge, one pixel below the current row's rect, in global coordinates.
        expected =
            view.viewport()->mapToGlobal(QPoint(0, current >= 0 ? currentRect.bottom() + 1 : 0));
        menu->close();
    });
    QTest::keyClick(&view, Qt::Key(key), key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(offered, QList<QAction *>({&copy}));
    QCOMPARE(opened, expected);
    if (current >= 0) {
        // After the menu opened, the current row lies within the page on screen.
        QVERIFY(view.topRow() <= current && current < view.topRow() + view.pageRows());
    }
}

QTEST_MAIN(LogViewTest)
#include "logviewtest.moc"
