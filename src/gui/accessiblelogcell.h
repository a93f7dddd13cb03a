// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class LogView;

/**
 * A column title or a cell of the log table on the accessibility bus: its text, where it is on
 * the screen, whether it is selected or current. It stands for a column of the model and tells
 * its place among the columns shown (columnIndex()), which changes as the user moves columns;
 * while its column is hidden it is not valid. Made by AccessibleLogView when a client asks for
 * it, registered with QAccessible, which owns it; the table deletes the ones it made when the
 * rows they stand for move or go.
 */
class AccessibleLogCell
    : public QAccessibleInterface
    , public QAccessibleTableCellInterface
{
public:
    // A column title for row -1; column is the model's.
    AccessibleLogCell(LogView *view, int row, int column);

    bool isColumnTitle() const { return m_row < 0; }

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

private:
    QModelIndex index() const;

    QPointer<LogView> m_view;
    int m_row;
    int m_column;
};
