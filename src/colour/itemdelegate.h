// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QStyledItemDelegate>

// A readable text colour for a cell that has a background colour but no text colour of its own:
// a light grey on dark backgrounds, a dark grey on all others.
QColor textColorForBackground(const QColor &background);

/**
 * Paints cells so that the colours the model gives stay visible on selected and hovered rows.
 *
 * Instead of the style's opaque selection, a block of selected rows gets one thin frame in the
 * palette's highlight colour (a line above its first row and below its last) and a translucent
 * tint; a hovered row gets a faint overlay. No focus frame is drawn. The text of a cell is cut
 * to a few thousand characters before it is laid out. While the quick find has an expression,
 * its matches in the text of each cell painted are marked. Installed on the log table
 * and on the highlight list, with the view as its parent.
 */
class ItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ItemDelegate(QObject *parent = nullptr);
    ~ItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // What to mark in the cells: the quick find's expression; an empty or invalid one marks
    // nothing. The view repaints itself.
    void setFindExpression(const QRegularExpression &expression);

protected:
    // Keeps at most the start of a very long text (a line of megabytes) and marks the cut with an
    // ellipsis, so that painting and measuring a cell lays out no more than any cell can show.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void markFound(QPainter *painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const;

    QRegularExpression m_findExpression;
};
