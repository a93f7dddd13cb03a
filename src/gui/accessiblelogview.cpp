// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessiblelogview.h"

#include "gui/accessiblelogcell.h"
#include "gui/logview.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace
{

// Qt calls this with the class name of each object it needs an interface for. Only a LogView gets
// one here; nullptr leaves the object to other factories or Qt's defaults.
QAccessibleInterface *createAccessibleLogView(const QString &className, QObject *object)
{
    if (className == QLatin1String("LogView")) {
        if (auto *view = qobject_cast<LogView *>(object)) {
            return new AccessibleLogView(view);
        }
    }
    return nullptr;
}

// Beyond this many cells handed out (a client walking the table), the table forgets them all
// rather than keep an interface for every cell ever asked for.
constexpr int mostCells = 4096;

// The columns as the header shows them: the sections not hidden, in their order on screen.
int shownColumnCount(const LogView *view)
{
    const QAbstractItemModel *model = view->model();
    // Without a model there are no columns, even if the header still has sections.
    if (!model) {
        return 0;
    }
    const QHeaderView *header = view->header();
    // min() covers a header that lags behind the model. A model just cut from 5 to 3 columns,
    // while the header still has 5 sections with one hidden, gives min(3, 4) = 3.
    return std::min(model->columnCount(view->rootIndex()),
                    header->count() - header->hiddenSectionCount());
}

} // namespace

AccessibleLogView::AccessibleLogView(LogView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{}

AccessibleLogView::~AccessibleLogView()
{
    // Every cell interface this table registered is deleted, so none stays registered after the
    // table is gone.
    dropCells();
}

void AccessibleLogView::installFactory()
{
    QAccessible::installFactory(&createAccessibleLogView);
}

int AccessibleLogView::childIndex(const LogView *view, const QModelIndex &index)
{
    const QAbstractItemModel *model = view->model();
    // An index of another model, or an invalid one, is no child of this table.
    if (!model || !index.isValid() || index.model() != model) {
        return -1;
    }
    const int row = index.row();
    const int columns = shownColumnCount(view);
    // Only rows on screen are children, so an index scrolled out of sight gets -1.
    if (row < view->topRow() || row > view->bottomRow() || columns == 0) {
        return -1;
    }
    // With 3 shown columns and topRow() 100, row 102 in shown column 1 gives 3 + 2*3 + 1 = 10. A
    // hidden column's -1 is clamped to 0, which gives the row's first shown cell.
    return columns + (row - view->topRow()) * columns +
           std::max(0, shownColumn(view, index.column()));
}

int AccessibleLogView::shownColumn(const LogView *view, int modelColumn)
{
    const QHeaderView *header = view->header();
    if (modelColumn < 0 || modelColumn >= header->count() || header->isSectionHidden(modelColumn)) {
        return -1;
    }
    // Counts the sections not hidden to the left on screen. With visual order 2, 0, 1 and section
    // 0 hidden, model column 1 sits at visual 2 with one shown section before it, so it is shown
    // column 1.
    const int visual = header->visualIndex(modelColumn);
    int shown = 0;
    for (int before = 0; before < visual; ++before) {
        if (!header->isSectionHidden(header->logicalIndex(before))) {
            ++shown;
        }
    }
    return shown;
}

int AccessibleLogView::modelColumn(int column) const
{
    const QHeaderView *header = view()->header();
    if (column < 0 || column >= columnCount()) {
        return -1;
    }
    // Walks the sections left to right, counting only shown ones, until it reaches the requested
    // place; this is the inverse of shownColumn().
    for (int visual = 0, shown = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // shown++ runs only for a shown section, because && stops at a hidden one, so hidden
        // sections take no place.
        if (!header->isSectionHidden(logical) && shown++ == column) {
            return logical;
        }
    }
    return -1;
}

LogView *AccessibleLogView::view() const
{
    // The constructor takes only a LogView, so the widget is always one.
    return static_cast<LogView *>(widget());
}

QAccessibleInterface *AccessibleLogView::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0) {
        return nullptr;
    }
    // The first columnCount() children are the titles, in shown order.
    if (index < columns) {
        return cell(-1, modelColumn(index));
    }
    // The sum is taken in qint64 so a high topRow() cannot overflow before the bottomRow() check.
    // With 3 columns and topRow() 100, index 10 gives row 100 + 7/3 = 102 and shown column 7 % 3 =
    // 1.
    const qint64 row = view()->topRow() + qint64(index - columns) / columns;
    if (row > view()->bottomRow()) {
        return nullptr;
    }
    return cell(int(row), modelColumn((index - columns) % columns));
}

int AccessibleLogView::childCount() const
{
    const int columns = columnCount();
    const int bottom = view()->bottomRow();
    // A negative bottomRow() counts as no rows on screen, which leaves only the titles.
    return columns + (bottom < 0 ? 0 : (bottom - view()->topRow() + 1) * columns);
}

int AccessibleLogView::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const AccessibleLogCell *>(child);
    // A cell whose parent interface is not this one belongs to another view's table.
    if (!cell || !cell->isValid() || cell->parent() != this) {
        return -1;
    }
    if (cell->isColumnTitle()) {
        // A title's child number is its shown place.
        return cell->columnIndex();
    }
    const int row = cell->rowIndex();
    if (row < view()->topRow() || row > view()->bottomRow()) {
        return -1;
    }
    const int columns = columnCount();
    return columns + (row - view()->topRow()) * columns + cell->columnIndex();
}

QAccessibleInterface *AccessibleLogView::childAt(int x, int y) const
{
    const QPoint global(x, y);
    const QHeaderView *header = view()->header();
    const QPoint inHeader = header->mapFromGlobal(global);
    if (header->isVisible() && header->rect().contains(inHeader)) {
        // logicalIndexAt() takes a header x and follows moved sections, so it gives the model
        // column directly.
        const int column = header->logicalIndexAt(inHeader.x());
        return column >= 0 && !header->isSectionHidden(column) ? cell(-1, column) : nullptr;
    }
    const QPoint inViewport = view()->viewport()->mapFromGlobal(global);
    if (!view()->viewport()->rect().contains(inViewport)) {
        return nullptr;
    }
    const QModelIndex index = view()->indexAt(inViewport);
    // indexAt() gives the model's row and column, which cell() takes as they are.
    return index.isValid() ? cell(index.row(), index.column()) : nullptr;
}

void *AccessibleLogView::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *AccessibleLogView::caption() const
{
    return nullptr;
}

QAccessibleInterface *AccessibleLogView::summary() const
{
    return nullptr;
}

QAccessibleInterface *AccessibleLogView::cellAt(int row, int column) const
{
    // row is the model's row and column the shown place. Unlike child(), any row can be asked for,
    // whether or not it is on screen.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    return cell(row, modelColumn(column));
}

int AccessibleLogView::selectedCellCount() const
{
    // Rows are selected whole, so each selected row contributes all shown columns.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface *> AccessibleLogView::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QItemSelectionModel *selection = view()->selectionModel();
    if (!selection) {
        return cells;
    }
    const int columns = columnCount();
    const int bottom = view()->bottomRow();
    // Only rows on screen are walked, so this list can be shorter than selectedCellCount().
    for (int row = view()->topRow(); row <= bottom; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int logical = modelColumn(column);
            if (selection->isSelected(view()->model()->index(row, logical, view()->rootIndex()))) {
                cells.append(cell(row, logical));
            }
        }
    }
    return cells;
}

QString AccessibleLogView::columnDescription(int column) const
{
    const QAbstractItemModel *model = view()->model();
    const int logical = modelColumn(column);
    // The description is the header title of the model column shown at that place.
    return model && logical >= 0 ? model->headerData(logical, Qt::Horizontal).toString()
                                 : QString();
}

QString AccessibleLogView::rowDescription(int row) const
{
    Q_UNUSED(row)
    return {};
}

int AccessibleLogView::selectedColumnCount() const
{
    return selectedColumns().size();
}

int AccessibleLogView::selectedRowCount() const
{
    // LogView's own count, which covers every row, on screen or not.
    return view()->selectedRowCount();
}

int AccessibleLogView::columnCount() const
{
    return shownColumnCount(view());
}

int AccessibleLogView::rowCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QList<int> AccessibleLogView::selectedColumns() const
{
    // Rows are selected whole: a column is selected when every row is.
    QList<int> columns;
    const int rows = rowCount();
    // With no rows, no column is selected. With 5 rows and all 5 selected, every shown column is.
    if (rows > 0 && selectedRowCount() == rows) {
        for (int column = 0; column < columnCount(); ++column) {
            columns.append(column);
        }
    }
    return columns;
}

QList<int> AccessibleLogView::selectedRows() const
{
    QList<int> rows;
    const int bottom = view()->bottomRow();
    for (int row = view()->topRow(); row <= bottom; ++row) {
        if (isRowSelected(row)) {
            rows.append(row);
        }
    }
    return rows;
}

bool AccessibleLogView::isColumnSelected(int column) const
{
    // Either every column is selected or none is, so an in-range column is selected exactly when
    // the list is not empty.
    return column >= 0 && column < columnCount() && !selectedColumns().isEmpty();
}

bool AccessibleLogView::isRowSelected(int row) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    return selection && selection->isRowSelected(row, view()->rootIndex());
}

bool AccessibleLogView::selectRow(int row)
{
    QItemSelectionModel *selection = view()->selectionModel();
    if (!selection || row < 0 || row >= rowCount() ||
        view()->selectionMode() == QAbstractItemView::NoSelection) {
        return false;
    }
    // In single selection mode the row replaces the selection; in other modes it is added to it.
    const QItemSelectionModel::SelectionFlags command =
        view()->selectionMode() == QAbstractItemView::SingleSelection
            ? QItemSelectionModel::ClearAndSelect
            : QItemSelectionModel::Select;
    // Column 0 with the Rows flag selects the whole row, even while column 0 is hidden.
    selection->select(view()->model()->index(row, 0, view()->rootIndex()),
                      command | QItemSelectionModel::Rows);
    return true;
}

// Columns cannot be selected on their own; only rows can.
bool AccessibleLogView::selectColumn(int column)
{
    Q_UNUSED(column)
    return false;
}

bool AccessibleLogView::unselectRow(int row)
{
    QItemSelectionModel *selection = view()->selectionModel();
    // Unselecting is allowed in every selection mode, NoSelection included.
    if (!selection || row < 0 || row >= rowCount()) {
        return false;
    }
    selection->select(view()->model()->index(row, 0, view()->rootIndex()),
                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleLogView::unselectColumn(int column)
{
    Q_UNUSED(column)
    return false;
}

void AccessibleLogView::modelChange(QAccessibleTableModelChangeEvent *event)
{
    switch (event->modelChangeType()) {
    // Changed data leaves rows in place, and cells read their data when asked, so they are kept.
    case QAccessibleTableModelChangeEvent::DataChanged:
        break;
    case QAccessibleTableModelChangeEvent::RowsInserted:
        // Appended rows (the log growing) leave every cell where it was.
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            // A kept cell at or past the first new row would show another line: after 3 rows are
            // inserted at 40, the cell for row 50 would show the line that was at 47. Titles, at
            // row -1, are always kept.
            if (it.key().first >= event->firstRow()) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
        break;
    default:
        // Any other change, such as removed rows, column changes or a reset, drops every cell.
        dropCells();
        break;
    }
}

QAccessibleInterface *AccessibleLogView::cell(int row, int column) const
{
    // A shown place with no model column (-1) gets no cell.
    if (column < 0) {
        return nullptr;
    }
    const QPair<int, int> key(row, column);
    const auto known = m_cells.constFind(key);
    if (known != m_cells.constEnd()) {
        return QAccessible::accessibleInterface(known.value());
    }
    // At the cap every cell is dropped at once; interfaces handed out earlier are deleted along
    // with them.
    if (m_cells.size() >= mostCells) {
        dropCells();
    }
    QAccessibleInterface *cell = new AccessibleLogCell(view(), row, column);
    // Registration hands the cell to QAccessible; the Id is what deleteAccessibleInterface() later
    // takes.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(cell);
    m_cells.insert(key, id);
    return cell;
}

void AccessibleLogView::dropCells() const
{
    // Deletes each registered cell by its Id and then empties the map.
    for (const QAccessible::Id id : qAsConst(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_cells.clear();
}
