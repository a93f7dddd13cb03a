// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessiblelogcell.h"

#include "core/linemarks.h"
#include "gui/accessiblelogview.h"
#include "gui/logview.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWidget>

// The view is held through a QPointer, so each method below checks it and gives an empty answer
// once the view is gone, instead of reaching a deleted widget.
AccessibleLogCell::AccessibleLogCell(LogView *view, int row, int column)
    : m_view(view)
    , m_row(row)
    , m_column(column)
{}

QModelIndex AccessibleLogCell::index() const
{
    const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    // A column title (row -1) has no model index. For a body cell, the row and the model's column
    // give the index wherever that column is shown, so moving columns never changes which data it
    // reads.
    return model && m_row >= 0 ? model->index(m_row, m_column, m_view->rootIndex()) : QModelIndex();
}

// A cell of a column the user hid is not in the table until the column is shown again.
bool AccessibleLogCell::isValid() const
{
    const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    // A title stays valid while its column is in the model and shown. A body cell also needs its
    // row to still exist: row 10 of a model cut to 8 rows is invalid.
    if (!model || m_column < 0 || m_column >= model->columnCount(m_view->rootIndex()) ||
        m_view->header()->isSectionHidden(m_column)) {
        return false;
    }
    return isColumnTitle() || m_row < model->rowCount(m_view->rootIndex());
}

QObject *AccessibleLogCell::object() const
{
    // A cell has no QObject of its own; the table keeps track of it by the Id QAccessible gave it
    // at registration.
    return nullptr;
}

QWindow *AccessibleLogCell::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleLogCell::parent() const
{
    // The parent is the view's interface, an AccessibleLogView made by the factory, so table() and
    // the table's indexOfChild() reach the table that made this cell.
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QAccessibleInterface *AccessibleLogCell::child(int index) const
{
    Q_UNUSED(index)
    return nullptr;
}

int AccessibleLogCell::childCount() const
{
    // Cells are leaves with no children.
    return 0;
}

int AccessibleLogCell::indexOfChild(const QAccessibleInterface *child) const
{
    Q_UNUSED(child)
    return -1;
}

QAccessibleInterface *AccessibleLogCell::childAt(int x, int y) const
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    return nullptr;
}

QString AccessibleLogCell::text(QAccessible::Text type) const
{
    // A marked line says so in each of its cells, whichever columns are shown.
    if (type == QAccessible::Description && isValid() && !isColumnTitle()) {
        // The Description of a body cell carries only the mark, read through
        // LineMarks::MarkedRole; an unmarked line's cell gives an empty description.
        return index().data(LineMarks::MarkedRole).toBool()
                   ? QCoreApplication::translate("AccessibleLogCell", "Marked")
                   : QString();
    }
    // Any other text type, and every text of a cell whose column is hidden or whose row is gone,
    // is empty.
    if (type != QAccessible::Name || !isValid()) {
        return {};
    }
    if (isColumnTitle()) {
        // A title reads the model's horizontal header data for its model column.
        return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
    }
    return index().data().toString();
}

void AccessibleLogCell::setText(QAccessible::Text type, const QString &text)
{
    // Cells are read-only; setting text does nothing.
    Q_UNUSED(type)
    Q_UNUSED(text)
}

QRect AccessibleLogCell::rect() const
{
    if (!isValid()) {
        return {};
    }
    if (isColumnTitle()) {
        const QHeaderView *header = m_view->header();
        // sectionViewportPosition() follows moved sections and horizontal scrolling; the point is
        // then mapped to screen coordinates, which is where accessibility clients expect rects.
        return QRect(header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0)),
                     QSize(header->sectionSize(m_column), header->height()));
    }
    const QRect rect = m_view->visualRect(index());
    // A null rect is passed on as it is, rather than moved to the viewport's origin, so that it
    // stays empty.
    return rect.isNull() ? rect : rect.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleLogCell::role() const
{
    return isColumnTitle() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State AccessibleLogCell::state() const
{
    QAccessible::State state;
    // Titles and invalid cells report no state flags at all.
    if (!isValid() || isColumnTitle()) {
        return state;
    }
    const int row = m_row;
    // A row outside topRow()..bottomRow() is out of sight but stays selectable and focusable.
    if (row < m_view->topRow() || row > m_view->bottomRow()) {
        state.invisible = true;
        state.offscreen = true;
    }
    state.selectable = true;
    state.focusable = true;
    state.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
    state.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
    const QItemSelectionModel *selection = m_view->selectionModel();
    if (selection) {
        state.selected = selection->isSelected(index());
        // focused marks the selection model's current index, which is a single cell, not a whole
        // row.
        state.focused = selection->currentIndex() == index();
    }
    return state;
}

void *AccessibleLogCell::interface_cast(QAccessible::InterfaceType type)
{
    // Only body cells answer as table cells; a title is a plain ColumnHeader interface.
    if (type == QAccessible::TableCellInterface && !isColumnTitle()) {
        return static_cast<QAccessibleTableCellInterface *>(this);
    }
    return nullptr;
}

bool AccessibleLogCell::isSelected() const
{
    const QItemSelectionModel *selection = m_view ? m_view->selectionModel() : nullptr;
    return selection && !isColumnTitle() && selection->isSelected(index());
}

QList<QAccessibleInterface *> AccessibleLogCell::columnHeaderCells() const
{
    // The title is found by this cell's shown place: for the third shown column, columnIndex() is
    // 2 and the table's child(2) is its title.
    QAccessibleTableInterface *table = this->table() ? this->table()->tableInterface() : nullptr;
    // The table's first children are the column titles.
    QAccessibleInterface *title =
        table && isValid() ? this->table()->child(columnIndex()) : nullptr;
    return title ? QList<QAccessibleInterface *>{title} : QList<QAccessibleInterface *>();
}

QList<QAccessibleInterface *> AccessibleLogCell::rowHeaderCells() const
{
    return {};
}

int AccessibleLogCell::columnIndex() const
{
    // This is the shown place, not m_column. With model columns 0, 1 and 2 and column 0 hidden,
    // model column 2 answers 1; a hidden column answers -1.
    return m_view ? AccessibleLogView::shownColumn(m_view, m_column) : -1;
}

int AccessibleLogCell::rowIndex() const
{
    // The model's row is also the table's row, since rowCount() counts every model row.
    return m_row;
}

int AccessibleLogCell::columnExtent() const
{
    // Each cell spans exactly one row and one column.
    return 1;
}

int AccessibleLogCell::rowExtent() const
{
    return 1;
}

QAccessibleInterface *AccessibleLogCell::table() const
{
    // The table is the parent interface, the AccessibleLogView of the view.
    return parent();
}
