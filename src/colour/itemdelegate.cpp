// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/itemdelegate.h"

#include <KColorUtils>

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>

QColor textColorForBackground(const QColor &background)
{
    const qreal lumaAmount = KColorUtils::luma(background) < 0.3 ? 0.7 : -0.8;
    return KColorUtils::shade(background, lumaAmount, -1.0);
}

namespace
{

// More characters than a cell of any width can show. Laying out the whole text of a line of
// megabytes (to elide it) would take the GUI thread seconds to minutes for every paint.
constexpr int longestCellText = 4096;

// Whether the row at offset rowDelta from index, in column 0, exists and is selected in the view
// that is painting. Views without a selection model (or painting without a view) select nothing.
bool isNeighbourSelected(const QStyleOptionViewItem &option, const QModelIndex &index, int rowDelta)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.styleObject);
    if (!view) {
        view = qobject_cast<const QAbstractItemView *>(option.widget);
    }
    if (!view || !view->selectionModel()) {
        return false;
    }
    const QModelIndex neighbour = index.sibling(index.row() + rowDelta, 0);
    return neighbour.isValid() && view->selectionModel()->isSelected(neighbour);
}

// The colour a background value stands for: the colour itself, a brush's colour, or whatever
// the value converts to (a colour name); an invalid colour for anything else.
QColor toColor(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor) {
        return value.value<QColor>();
    }
    if (value.userType() == QMetaType::QBrush) {
        const QBrush brush = value.value<QBrush>();
        return brush.style() == Qt::NoBrush ? QColor() : brush.color();
    }
    return value.value<QColor>();
}

} // namespace

ItemDelegate::ItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

ItemDelegate::~ItemDelegate() = default;

void ItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.size() > longestCellText) {
        // Never between the two halves of a surrogate pair.
        const int cut = option->text.at(longestCellText - 1).isHighSurrogate() ? longestCellText - 1
                                                                               : longestCellText;
        option->text = option->text.left(cut) + QChar(0x2026);
    }
}

void ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid() && !foreground.isValid()) {
        const QColor backgroundColor = toColor(background);
        // A value that names no colour paints no background, so the style's text colour stays.
        if (backgroundColor.isValid()) {
            opt.palette.setBrush(QPalette::All, QPalette::Text,
                                 QBrush(textColorForBackground(backgroundColor)));
        }
    }

    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const bool hovered = opt.state.testFlag(QStyle::State_MouseOver);
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);

    // Painted as neither selected nor hovered, so the model's colours stay visible.
    QStyledItemDelegate::paint(painter, opt, index);
    if (m_findExpression.isValid() && !m_findExpression.pattern().isEmpty()) {
        markFound(painter, opt, index);
    }

    if (selected) {
        QRectF rect(opt.rect);
        QColor highlight = opt.palette.color(QPalette::Highlight);
        painter->save();
        painter->setPen(highlight);
        if (!isNeighbourSelected(option, index, -1)) {
            painter->drawLine(rect.topLeft(), rect.topRight());
        }
        if (!isNeighbourSelected(option, index, 1)) {
            rect.setBottom(rect.bottom() - 1.0);
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
        highlight.setAlphaF(hovered ? 0.3 : 0.2);
        painter->fillRect(rect, highlight);
        painter->restore();
    } else if (hovered) {
        QColor overlay = opt.palette.color(QPalette::Text);
        overlay.setAlphaF(0.1);
        painter->fillRect(opt.rect, overlay);
    }
}

void ItemDelegate::setFindExpression(const QRegularExpression &expression)
{
    m_findExpression = expression;
}

// Frames and tints each match of the find expression in the text as the cell shows it; a match
// that lies beyond what fits is cut at the cell's edge.
void ItemDelegate::markFound(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem textOption(option);
    initStyleOption(&textOption, index);
    const QString &text = textOption.text;
    if (text.isEmpty()) {
        return;
    }
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &textOption, widget);
    const int left =
        textRect.left() + style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QFontMetrics metrics(textOption.font);
    QColor mark = option.palette.color(QPalette::Highlight);
    painter->save();
    painter->setClipRect(textRect);
    QRegularExpressionMatchIterator matches = m_findExpression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() == 0) {
            continue;
        }
        const int x = left + metrics.horizontalAdvance(text.left(match.capturedStart()));
        if (x > textRect.right()) {
            break;
        }
        const QRect found(x, textRect.top() + 1, metrics.horizontalAdvance(match.captured()),
                          textRect.height() - 2);
        mark.setAlphaF(0.35);
        painter->fillRect(found, mark);
        mark.setAlphaF(1.0);
        painter->setPen(mark);
        painter->drawRect(found.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
