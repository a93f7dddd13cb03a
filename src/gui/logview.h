// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QBasicTimer>
#include <QPersistentModelIndex>

class QHeaderView;

/**
 * The log table: a view of a flat table model that keeps nothing per row, so that a log of a
 * hundred million lines costs it no more memory or time than one of a hundred. Every row has the
 * same height; the vertical scroll bar counts rows (the top row is its value), the horizontal one
 * pixels. Columns are the sections of a QHeaderView above the rows, which can be resized, moved
 * and hidden; the last one stretches to the edge. Cells are painted by the item delegate with the
 * states a QTreeView gives them (selected, current with focus, hovered row).
 *
 * Selection is by whole rows: a click selects a row, Shift extends from the anchor (the row last
 * made current without Shift), Ctrl toggles, a drag extends; the keys move the current row (Up,
 * Down, PageUp, PageDown, Home, End, Ctrl+Home, Ctrl+End), with Shift extending. Everything is
 * worked out in rows, never in pixels of the whole table, whose height would not fit an int.
 *
 * Rows inserted or removed above the top row keep the rows on screen where they are; a reset
 * keeps the top row where the model still has it. A narrow gutter left of the rows shows which
 * lines are marked (LineMarks::MarkedRole of the model), apart from the cells, so that a mark is
 * seen on any highlight colour and whichever columns are hidden, moved or scrolled away. Shift+F10
 * and the Menu key open the context menu at the current row. The view answers on the
 * accessibility bus as a table (AccessibleLogView). A Qt child of whatever holds it, like any
 * widget.
 */
class LogView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit LogView(QWidget *parent = nullptr);
    ~LogView() override;

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;

    // The column titles above the rows; owned by the view.
    QHeaderView *header() const { return m_header; }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Sets the column to the width its title and its cells on screen need; rows off screen are
    // not measured.
    void resizeColumnToContents(int column);

    // Makes a row current and the only selected row, and scrolls to it, whatever modifier keys
    // are held.
    void selectOnly(const QModelIndex &index);

    // The rows whose every column is selected, counted from the selection's ranges, not row by
    // row: a selection of millions of rows is counted at once.
    int selectedRowCount() const;

    // The width of the gutter that shows the marks.
    int gutterWidth() const;
    // The height of every row, taken from the delegate's size hint for the first row.
    int rowHeight() const;
    // The row shown at the top, 0 without rows.
    int topRow() const;
    // The rows that fit wholly into the viewport; at least 1.
    int pageRows() const;
    // The last row at least partly on screen; -1 without rows.
    int bottomRow() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;
    // Does nothing: finding a row by typing its first letters would parse the whole log.
    void keyboardSearch(const QString &search) override;
    void doItemsLayout() override;

public Q_SLOTS:
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    // Places a context menu asked for from the keyboard at the current row.
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected Q_SLOTS:
    void rowsInserted(const QModelIndex &parent, int first, int last) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    void onRowsRemoved(const QModelIndex &parent, int first, int last);
    void onColumnCountChanged();
    int rowCount() const;
    int rowAt(int y) const;
    // The row under a point, clamped to the rows of the table (-1 without rows).
    int clampedRowAt(int y) const;
    // Keeps the same rows on screen while the top row moves to newTop (rows were inserted or
    // removed above it).
    void keepTopRowAt(int newTop);
    void moveCurrent(const QModelIndex &index, QItemSelectionModel::SelectionFlags command);
    void selectRows(int from, int to, QItemSelectionModel::SelectionFlags command);
    void dragTo(int row, const QEvent *event);

    void paintGutter();

    QHeaderView *m_header;
    // Left of the viewport, as wide as gutterWidth(); paints the marks through eventFilter().
    QWidget *m_gutter;
    // 0 until measured from the delegate.
    mutable int m_rowHeight = 0;
    // Where the next Shift range starts: the row last made current other than by extending.
    QPersistentModelIndex m_anchor;
    bool m_extending = false;
    // While the top row follows rows inserted or removed above it, the viewport must not scroll.
    bool m_keepingPlace = false;
    bool m_updatingGeometries = false;
    // The row under the mouse, painted as hovered; -1 for none.
    int m_hoverRow = -1;
    // A press on a row that may become a click, a double click or a drag.
    QPersistentModelIndex m_pressedIndex;
    bool m_pressedAlreadySelected = false;
    bool m_noSelectionOnPress = false;
    bool m_releaseFromDoubleClick = false;
    QItemSelectionModel::SelectionFlags m_ctrlDragCommand = QItemSelectionModel::NoUpdate;
    // Scrolls a row pressed half in view into view, unless a double click follows.
    QBasicTimer m_pressScrollTimer;
    // Scrolls while a drag selection is held above or below the rows.
    QBasicTimer m_dragScrollTimer;
    QPoint m_dragPosition;
    QMetaObject::Connection m_rowsRemovedConnection;
    QMetaObject::Connection m_marksChangedConnection;
};
