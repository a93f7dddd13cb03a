// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPair>

class LogView;
class QModelIndex;

/**
 * The log table on the accessibility bus: a table with the model's rows and the columns the
 * header shows, in the order it shows them (a hidden column is not there, a moved one is in its
 * new place), their titles and the selection, whose children are the column titles and the
 * cells of the rows on screen (a table of millions of rows cannot list all its cells). Any cell
 * can still be asked for by its row and column. Columns are counted as shown throughout; the
 * model's own column numbers stay inside, in the cells.
 *
 * Made by the factory that installFactory() installs, for each LogView that a client or Qt asks
 * about; QAccessible owns it and deletes it with the view. The cells it hands out are kept until
 * the rows move under them (rows inserted or removed before them, a reset) or too many pile up.
 */
class AccessibleLogView
    : public QAccessibleWidget
    , public QAccessibleTableInterface
{
public:
    explicit AccessibleLogView(LogView *view);
    ~AccessibleLogView() override;

    // Makes QAccessible ask this class about every LogView; more calls change nothing.
    static void installFactory();
    // The child number of a cell as this table counts its children (the column titles first,
    // then the cells of the rows on screen, row by row); -1 for a cell off screen. A cell of a
    // hidden column stands for its row, whose first cell shown it gives.
    static int childIndex(const LogView *view, const QModelIndex &index);
    // Where a column of the model is among the columns shown, from the left; -1 while hidden.
    static int shownColumn(const LogView *view, int modelColumn);

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    // The selected cells of the rows on screen.
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    // The selected rows among the rows on screen; selectedRowCount() counts them all.
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    LogView *view() const;
    // The model's column shown at a place, from the left; -1 for none.
    int modelColumn(int column) const;
    // The cell interface for a row (-1: the column title) and a column of the model, made once.
    QAccessibleInterface *cell(int row, int column) const;
    void dropCells() const;

    // The cells handed out so far, by row and column of the model, which keep their meaning
    // while the user moves and hides columns.
    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
};
