// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/logview.h"

#include "core/linemarks.h"
#include "gui/accessiblelogview.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{

// Positions of rows far off screen are clamped to this distance from the viewport, so that
// whatever a caller adds to them does not overflow.
constexpr qint64 farAway = std::numeric_limits<int>::max() / 4;

// The row offset of a pixel position from the top of the viewport, rounded down also above it.
qint64 rowOffset(int y, int rowHeight)
{
    return y >= 0 ? y / rowHeight : -((qint64(-y) + rowHeight - 1) / rowHeight);
}

} // namespace

LogView::LogView(QWidget *parent)
    : QAbstractItemView(parent)
    , m_header(new QHeaderView(Qt::Horizontal, this))
    , m_gutter(new QWidget(this))
{
    m_gutter->setObjectName(QStringLiteral("markGutter"));
    m_gutter->installEventFilter(this);
    AccessibleLogView::installFactory();
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setAttribute(Qt::WA_MacShowFocusRect);

    m_header->setSectionsMovable(true);
    m_header->setFirstSectionMovable(false);
    m_header->setStretchLastSection(true);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, viewport(), QOverload<>::of(&QWidget::update));
    connect(m_header, &QHeaderView::sectionCountChanged, this, &LogView::onColumnCountChanged);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this,
            &LogView::resizeColumnToContents);
    connect(m_header, &QHeaderView::geometriesChanged, this, &LogView::updateGeometries);
}

int LogView::gutterWidth() const
{
    return qMax(8, fontMetrics().height() / 2 + 4);
}

LogView::~LogView()
{
    // The header outlives this part of the view and still signals while the widget goes down.
    disconnect(m_header, nullptr, this, nullptr);
    disconnect(m_header, nullptr, viewport(), nullptr);
}

void LogView::setModel(QAbstractItemModel *model)
{
    if (model == this->model()) {
        return;
    }
    disconnect(m_rowsRemovedConnection);
    disconnect(m_marksChangedConnection);
    m_anchor = QPersistentModelIndex();
    m_pressedIndex = QPersistentModelIndex();
    m_hoverRow = -1;
    m_rowHeight = 0;
    m_updatingGeometries = true; // the header's signals come before the view has the model
    m_header->setModel(model);
    m_updatingGeometries = false;
    QAbstractItemView::setModel(model);
    if (model) {
        m_rowsRemovedConnection =
            connect(model, &QAbstractItemModel::rowsRemoved, this, &LogView::onRowsRemoved);
        m_marksChangedConnection = connect(model, &QAbstractItemModel::dataChanged, m_gutter,
                                           QOverload<>::of(&QWidget::update));
    }
    // Another log starts at its top.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateGeometries();
}

void LogView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    QAbstractItemView::setSelectionModel(selectionModel);
    m_header->setSelectionModel(selectionModel);
}

int LogView::columnWidth(int column) const
{
    return m_header->sectionSize(column);
}

void LogView::setColumnWidth(int column, int width)
{
    m_header->resizeSection(column, width);
}

void LogView::resizeColumnToContents(int column)
{
    if (column < 0 || column >= m_header->count()) {
        return;
    }
    const int contents = sizeHintForColumn(column);
    const int title = m_header->isHidden() ? 0 : m_header->sectionSizeHint(column);
    m_header->resizeSection(column, qMax(contents, title));
}

// setCurrentIndex() reads the modifier keys held at that moment: with Ctrl held (the user
// pressing Ctrl+F again) it would toggle the row in or out of the selection, with Shift it would
// extend the selection. Single selection ignores the keys when no event is given, and still makes
// the row the start of the next Shift range.
void LogView::selectOnly(const QModelIndex &index)
{
    const SelectionMode mode = selectionMode();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCurrentIndex(index);
    setSelectionMode(mode);
}

int LogView::selectedRowCount() const
{
    const QItemSelectionModel *selection = selectionModel();
    const QAbstractItemModel *model = this->model();
    if (!selection || !model) {
        return 0;
    }
    const int columns = model->columnCount(rootIndex());
    // The ranges of a selection do not overlap: the selection model splits them as it merges.
    const QItemSelection ranges = selection->selection();
    qint64 count = 0;
    for (const QItemSelectionRange &range : ranges) {
        if (range.parent() != rootIndex()) {
            continue;
        }
        if (range.left() != 0 || range.right() != columns - 1) {
            // Some cells of rows, selected otherwise than by this view: row by row.
            return selection->selectedRows(0).size();
        }
        count += range.height();
    }
    return int(count);
}

int LogView::rowHeight() const
{
    if (m_rowHeight > 0) {
        return m_rowHeight;
    }
    const QStyleOptionViewItem option = viewOptions();
    const QAbstractItemModel *model = this->model();
    if (model && model->rowCount(rootIndex()) > 0) {
        int height = 0;
        const int columns = model->columnCount(rootIndex());
        for (int column = 0; column < columns; ++column) {
            if (m_header->isSectionHidden(column)) {
                continue;
            }
            const QModelIndex index = model->index(0, column, rootIndex());
            height = qMax(height, itemDelegate(index)->sizeHint(option, index).height());
        }
        if (height > 0) {
            m_rowHeight = height;
            return height;
        }
    }
    // Nothing to measure yet: the height of an empty cell, until there is a row.
    const int empty = itemDelegate() ? itemDelegate()->sizeHint(option, QModelIndex()).height() : 0;
    return qMax(empty, fontMetrics().height());
}

int LogView::topRow() const
{
    return verticalScrollBar()->value();
}

int LogView::pageRows() const
{
    return qMax(1, viewport()->height() / rowHeight());
}

int LogView::bottomRow() const
{
    const int rows = rowCount();
    if (rows == 0) {
        return -1;
    }
    const qint64 bottom = topRow() + qMax(0, viewport()->height() - 1) / rowHeight();
    return int(std::min<qint64>(bottom, rows - 1));
}

int LogView::rowCount() const
{
    const QAbstractItemModel *model = this->model();
    return model ? model->rowCount(rootIndex()) : 0;
}

int LogView::rowAt(int y) const
{
    if (y < 0) {
        return -1;
    }
    const qint64 row = qint64(topRow()) + y / rowHeight();
    return row < rowCount() ? int(row) : -1;
}

int LogView::clampedRowAt(int y) const
{
    const int bottom = bottomRow();
    if (bottom < 0) {
        return -1;
    }
    const qint64 row = topRow() + rowOffset(y, rowHeight());
    return int(std::clamp<qint64>(row, topRow(), bottom));
}

QRect LogView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || isIndexHidden(index)) {
        return {};
    }
    const int height = rowHeight();
    const qint64 y = qint64(index.row() - topRow()) * height;
    return QRect(m_header->sectionViewportPosition(index.column()),
                 int(std::clamp(y, -farAway, farAway)), m_header->sectionSize(index.column()),
                 height);
}

void LogView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model()) {
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int row = index.row();
    const int top = bar->value();
    const int page = pageRows();
    switch (hint) {
    case EnsureVisible:
        if (row < top) {
            bar->setValue(row);
        } else if (row - top >= page) {
            bar->setValue(row - page + 1);
        }
        break;
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - page + 1);
        break;
    case PositionAtCenter:
        // Rows above it fill the upper half; an odd one out goes below.
        bar->setValue(row - qMax(0, viewport()->height() / 2 - 1) / rowHeight());
        break;
    }

    // The column of the index, as much of it as fits.
    QScrollBar *horizontal = horizontalScrollBar();
    const int viewportWidth = viewport()->width();
    const int position = m_header->sectionPosition(index.column());
    const int width = m_header->sectionSize(index.column());
    if (hint == PositionAtCenter) {
        horizontal->setValue(position - (viewportWidth - width) / 2);
    } else if (position - m_header->offset() < 0 || width > viewportWidth) {
        horizontal->setValue(position);
    } else if (position - m_header->offset() + width > viewportWidth) {
        horizontal->setValue(position - viewportWidth + width);
    }
}

QModelIndex LogView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    if (row < 0) {
        return {};
    }
    const int column = m_header->logicalIndexAt(point.x());
    if (column < 0) {
        return {};
    }
    return model()->index(row, column, rootIndex());
}

int LogView::sizeHintForRow(int row) const
{
    return row >= 0 && row < rowCount() ? rowHeight() : -1;
}

int LogView::sizeHintForColumn(int column) const
{
    const QAbstractItemModel *model = this->model();
    if (!model || column < 0 || column >= model->columnCount(rootIndex())) {
        return -1;
    }
    const QStyleOptionViewItem option = viewOptions();
    int hint = 0;
    const int bottom = bottomRow();
    for (int row = topRow(); row <= bottom; ++row) {
        const QModelIndex index = model->index(row, column, rootIndex());
        hint = qMax(hint, itemDelegate(index)->sizeHint(option, index).width());
    }
    return hint;
}

void LogView::keyboardSearch(const QString &search)
{
    Q_UNUSED(search)
}

void LogView::doItemsLayout()
{
    // Fonts, the style or the delegate may have changed: measure the rows again.
    m_rowHeight = 0;
    QAbstractItemView::doItemsLayout();
}

void LogView::reset()
{
    m_pressScrollTimer.stop();
    m_dragScrollTimer.stop();
    m_pressedIndex = QPersistentModelIndex();
    m_hoverRow = -1;
    m_rowHeight = 0;
    QAbstractItemView::reset();
    // The top row stays where the model still has it: a reset for an edited highlight keeps the
    // user's place.
    updateGeometries();
    viewport()->update();
    m_gutter->update();
}

QModelIndex LogView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    QAbstractItemModel *model = this->model();
    const int rows = rowCount();
    if (!model || rows == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // The first row, in the first column shown.
        int visual = 0;
        while (visual < m_header->count() &&
               m_header->isSectionHidden(m_header->logicalIndex(visual))) {
            ++visual;
        }
        return visual < m_header->count()
                   ? model->index(0, m_header->logicalIndex(visual), rootIndex())
                   : QModelIndex();
    }
    qint64 row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        // The row a viewport's height above, rounded up as in a tree view: a row partly in view
        // counts whole going up.
        row -= qMax(1, (viewport()->height() + rowHeight() - 1) / rowHeight());
        break;
    case MovePageDown:
        row += pageRows();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight: {
        // Rows are selected whole: the arrows scroll sideways instead.
        QScrollBar *bar = horizontalScrollBar();
        const bool left = (cursorAction == MoveLeft) != isRightToLeft();
        bar->setValue(bar->value() + (left ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    }
    return model->index(int(std::clamp<qint64>(row, 0, rows - 1)), current.column(), rootIndex());
}

int LogView::horizontalOffset() const
{
    return m_header->offset();
}

// The view scrolls by whole rows: every position in the viewport is already relative to the top
// row, and the pixel height of the whole table, which would not fit an int, is never needed.
int LogView::verticalOffset() const
{
    return 0;
}

bool LogView::isIndexHidden(const QModelIndex &index) const
{
    return m_header->isSectionHidden(index.column());
}

// Selects the whole rows that the rectangle touches.
void LogView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection) {
        return;
    }
    const QRect area = rect.normalized();
    const int rows = rowCount();
    const qint64 first = topRow() + rowOffset(area.top(), rowHeight());
    const qint64 last = topRow() + rowOffset(area.bottom(), rowHeight());
    if (rows == 0 || last < 0 || first >= rows) {
        if (command & QItemSelectionModel::Clear) {
            selection->clear();
        }
        return;
    }
    selectRows(int(std::clamp<qint64>(first, 0, rows - 1)),
               int(std::clamp<qint64>(last, 0, rows - 1)), command);
}

QRegion LogView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int top = topRow();
    const int bottom = bottomRow();
    const int height = rowHeight();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) {
            continue;
        }
        // A row more on either side: the delegate frames a block of selected rows with a line on
        // its first and its last row, which change with the block.
        const qint64 first = std::max<qint64>(qint64(range.top()) - 1, top);
        const qint64 last = std::min<qint64>(qint64(range.bottom()) + 1, bottom);
        if (first <= last) {
            region += QRect(0, int(first - top) * height, viewport()->width(),
                            int(last - first + 1) * height);
        }
    }
    return region;
}

void LogView::updateGeometries()
{
    if (m_updatingGeometries) {
        return;
    }
    m_updatingGeometries = true;
    int height = 0;
    if (!m_header->isHidden()) {
        height = qMax(m_header->minimumHeight(), m_header->sizeHint().height());
        height = qMin(height, m_header->maximumHeight());
    }
    const int gutter = gutterWidth();
    setViewportMargins(gutter, height, 0, 0);
    const QRect viewportGeometry = viewport()->geometry();
    m_header->setGeometry(viewportGeometry.left(), viewportGeometry.top() - height,
                          viewportGeometry.width(), height);
    m_gutter->setGeometry(viewportGeometry.left() - gutter, viewportGeometry.top(), gutter,
                          viewportGeometry.height());
    QMetaObject::invokeMethod(m_header, "updateGeometries");

    // A scroll bar that comes or goes changes the viewport, and with it the other bar's range:
    // a second pass settles them.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize size = viewport()->size();
        const int page = pageRows();
        QScrollBar *vertical = verticalScrollBar();
        vertical->setRange(0, qMax(0, rowCount() - page));
        vertical->setPageStep(page);
        vertical->setSingleStep(1);

        const int width = size.width();
        int columnsInViewport = 0;
        for (int visual = m_header->count() - 1, used = 0; visual >= 0; --visual) {
            used += m_header->sectionSize(m_header->logicalIndex(visual));
            if (used > width) {
                break;
            }
            ++columnsInViewport;
        }
        QScrollBar *horizontal = horizontalScrollBar();
        horizontal->setPageStep(width);
        horizontal->setRange(0, qMax(0, m_header->length() - width));
        horizontal->setSingleStep(qMax(width / (columnsInViewport + 1), 2));
        if (viewport()->size() == size) {
            break;
        }
    }
    m_updatingGeometries = false;
    QAbstractItemView::updateGeometries();
}

void LogView::scrollContentsBy(int dx, int dy)
{
    if (dx) {
        const QScrollBar *bar = horizontalScrollBar();
        m_header->setOffset(isRightToLeft() ? bar->maximum() - bar->value() : bar->value());
    }
    if (dy) {
        m_gutter->update();
    }
    if (m_keepingPlace) {
        return;
    }
    if (dy && qAbs(dy) >= pageRows()) {
        viewport()->update();
        return;
    }
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy * rowHeight());
}

bool LogView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_gutter && event->type() == QEvent::Paint) {
        paintGutter();
        return true;
    }
    return QAbstractItemView::eventFilter(watched, event);
}

// A mark is a filled square in the text colour on the base colour of the view, never on a
// highlight: it stays as visible as the text itself.
void LogView::paintGutter()
{
    QPainter painter(m_gutter);
    painter.fillRect(m_gutter->rect(), palette().color(QPalette::Base));
    const QAbstractItemModel *model = this->model();
    const int bottom = bottomRow();
    if (!model || bottom < 0 || model->columnCount(rootIndex()) == 0) {
        return;
    }
    const int height = rowHeight();
    const int size = qMin(m_gutter->width() - 2, height - 4);
    const QColor color = palette().color(QPalette::Text);
    for (int row = topRow(); row <= bottom; ++row) {
        if (model->index(row, 0, rootIndex()).data(LineMarks::MarkedRole).toBool()) {
            const int y = (row - topRow()) * height + (height - size) / 2;
            painter.fillRect(QRect((m_gutter->width() - size) / 2, y, size, size), color);
        }
    }
}

void LogView::paintEvent(QPaintEvent *event)
{
    const QAbstractItemModel *model = this->model();
    const int bottom = bottomRow();
    if (!model || bottom < 0 || m_header->count() == 0 || !selectionModel()) {
        return;
    }
    QPainter painter(viewport());
    const QStyleOptionViewItem viewOption = viewOptions();
    const QStyle::State state = viewOption.state;
    const QRect area = event->rect();
    const int top = topRow();
    const int height = rowHeight();
    const int first = clampedRowAt(area.top());
    const int last = clampedRowAt(area.bottom());

    // The sections in view from left to right, and where each stands among the shown ones (the
    // style draws the ends of a row apart from its middle).
    struct Section
    {
        int column;
        int x;
        int width;
        QStyleOptionViewItem::ViewItemPosition position;
    };
    std::vector<Section> sections;
    const int count = m_header->count();
    int shownBefore = 0;
    int shownAfter = 0;
    for (int visual = 0; visual < count; ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(column)) {
            continue;
        }
        const int x = m_header->sectionViewportPosition(column);
        const int width = m_header->sectionSize(column);
        if (x + width <= area.left()) {
            ++shownBefore;
        } else if (x > area.right()) {
            ++shownAfter;
        } else {
            sections.push_back({column, x, width, QStyleOptionViewItem::Middle});
        }
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const bool firstShown = i == 0 && shownBefore == 0;
        const bool lastShown = i + 1 == sections.size() && shownAfter == 0;
        sections[i].position = firstShown && lastShown ? QStyleOptionViewItem::OnlyOne
                               : firstShown            ? QStyleOptionViewItem::Beginning
                               : lastShown             ? QStyleOptionViewItem::End
                                                       : QStyleOptionViewItem::Middle;
    }

    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    const QItemSelectionModel *selection = selectionModel();
    QStyleOptionViewItem option = viewOption;
    // Rows are selected whole, so the whole cell shows it.
    option.showDecorationSelected = true;
    for (int row = first; row <= last; ++row) {
        const int y = (row - top) * height;
        for (const Section &section : sections) {
            const QModelIndex index = model->index(row, section.column, rootIndex());
            if (!index.isValid()) {
                continue;
            }
            option.rect = QRect(section.x, y, section.width, height);
            option.viewItemPosition = section.position;
            option.state = state;
            option.state.setFlag(QStyle::State_Selected, selection->isSelected(index));
            option.state.setFlag(QStyle::State_HasFocus, focused && index == current);
            option.state.setFlag(QStyle::State_MouseOver, row == m_hoverRow);
            if (state & QStyle::State_Enabled) {
                QPalette::ColorGroup group = QPalette::Inactive;
                if (!(model->flags(index) & Qt::ItemIsEnabled)) {
                    option.state &= ~QStyle::State_Enabled;
                    group = QPalette::Disabled;
                } else if (option.state & QStyle::State_Active) {
                    group = QPalette::Active;
                }
                option.palette.setCurrentColorGroup(group);
            }
            // The row's own background (alternating colours where the style has them); the
            // delegate paints the selection.
            QStyleOptionViewItem rowOption = option;
            rowOption.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &rowOption, &painter, this);
            itemDelegate(index)->paint(&painter, option, index);
        }
    }
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    // The keys that open the context menu in desktop programs. On X11 the Menu key comes as a
    // context menu event first; the menu that opens then takes its key press, and opens once.
    if ((event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) ||
        (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        return;
    }
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    case Qt::Key_Home:
        action = MoveHome;
        break;
    case Qt::Key_End:
        action = MoveEnd;
        break;
    default:
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    if (!selectionModel()) {
        event->ignore();
        return;
    }
    // Ctrl+Home and Ctrl+End go where Home and End go, and select alike: with Ctrl, other item
    // views move the current row without selecting it, which leaves the line pane behind.
    Qt::KeyboardModifiers modifiers = event->modifiers();
    if (action == MoveHome || action == MoveEnd) {
        modifiers &= ~Qt::ControlModifier;
    }
    const QModelIndex next = moveCursor(action, modifiers);
    if (!next.isValid() || next == currentIndex()) {
        event->ignore();
        return;
    }
    const QKeyEvent asRead(event->type(), event->key(), modifiers, event->text(),
                           event->isAutoRepeat(), ushort(event->count()));
    const QItemSelectionModel::SelectionFlags command = selectionCommand(next, &asRead);
    if (command == QItemSelectionModel::NoUpdate &&
        !style()->styleHint(QStyle::SH_ItemView_MovementWithoutUpdatingSelection, nullptr, this)) {
        event->ignore();
        return;
    }
    moveCurrent(next, command);
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    m_pressScrollTimer.stop();
    m_dragScrollTimer.stop();
    QItemSelectionModel *selection = selectionModel();
    if (!selection) {
        return;
    }
    const QPersistentModelIndex index = indexAt(event->pos());
    m_pressedAlreadySelected = selection->isSelected(index);
    m_pressedIndex = index;
    QItemSelectionModel::SelectionFlags command = selectionCommand(index, event);
    m_noSelectionOnPress = command == QItemSelectionModel::NoUpdate || !index.isValid();
    if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsEnabled)) {
        // Ends a selection begun with Shift or a drag, as a press anywhere does.
        selection->select(QModelIndex(), QItemSelectionModel::Select);
        return;
    }
    if (command & QItemSelectionModel::Toggle) {
        // Ctrl and a drag from here select or deselect alike, by what this row was.
        command &= ~QItemSelectionModel::Toggle;
        m_ctrlDragCommand = selection->isSelected(index) ? QItemSelectionModel::Deselect
                                                         : QItemSelectionModel::Select;
        command |= m_ctrlDragCommand;
    }
    // A press does not scroll: the row stays under the pointer. One only partly in view is
    // scrolled into view a moment later, unless the press becomes a double click.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    moveCurrent(index, command);
    setAutoScroll(scrolls);
    Q_EMIT pressed(index);
    if (scrolls) {
        m_pressScrollTimer.start(QApplication::doubleClickInterval() + 100, this);
    }
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton) {
        // Hover and the entered() signal.
        QAbstractItemView::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || !m_pressedIndex.isValid() || !selectionModel()) {
        return;
    }
    setState(DragSelectingState);
    m_dragPosition = event->pos();
    if (m_dragPosition.y() < 0 || m_dragPosition.y() >= viewport()->height()) {
        if (!m_dragScrollTimer.isActive()) {
            m_dragScrollTimer.start(50, this);
        }
    } else {
        m_dragScrollTimer.stop();
    }
    dragTo(clampedRowAt(m_dragPosition.y()), event);
}

void LogView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragScrollTimer.stop();
    const QPersistentModelIndex index = indexAt(event->pos());
    const bool releaseFromDoubleClick = m_releaseFromDoubleClick;
    m_releaseFromDoubleClick = false;
    const bool click = index == m_pressedIndex && index.isValid() && !releaseFromDoubleClick;
    m_ctrlDragCommand = QItemSelectionModel::NoUpdate;
    if (selectionModel() && m_noSelectionOnPress) {
        // A press on a selected row (kept for a drag or the context menu) or beside the rows
        // selects on release, unless it dragged or held a modifier.
        m_noSelectionOnPress = false;
        QItemSelectionModel::SelectionFlags command = QItemSelectionModel::NoUpdate;
        if (selectionMode() != ExtendedSelection) {
            command = selectionCommand(index, event);
        } else if (((index == m_pressedIndex && selectionModel()->isSelected(index)) ||
                    !index.isValid()) &&
                   state() != DragSelectingState &&
                   !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                   (event->button() != Qt::RightButton || !index.isValid())) {
            command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        }
        selectionModel()->select(index, command);
    }
    setState(NoState);
    if (!click) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked(index);
    }
    QStyleOptionViewItem option = viewOptions();
    if (m_pressedAlreadySelected) {
        option.state |= QStyle::State_Selected;
    }
    if ((model()->flags(index) & Qt::ItemIsEnabled) &&
        style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, &option, this)) {
        Q_EMIT activated(index);
    }
}

void LogView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsEnabled) ||
        index != m_pressedIndex) {
        QMouseEvent press(QEvent::MouseButtonPress, event->localPos(), event->windowPos(),
                          event->screenPos(), event->button(), event->buttons(), event->modifiers(),
                          event->source());
        mousePressEvent(&press);
        return;
    }
    m_pressScrollTimer.stop();
    const QPersistentModelIndex persistent = index;
    Q_EMIT doubleClicked(persistent);
    if (event->button() == Qt::LeftButton && !edit(persistent, DoubleClicked, event) &&
        !style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this)) {
        Q_EMIT activated(persistent);
    }
    m_releaseFromDoubleClick = true;
}

void LogView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_pressScrollTimer.timerId()) {
        m_pressScrollTimer.stop();
        if (m_pressedIndex.isValid()) {
            scrollTo(m_pressedIndex);
        }
        return;
    }
    if (event->timerId() == m_dragScrollTimer.timerId()) {
        if (state() != DragSelectingState) {
            m_dragScrollTimer.stop();
            return;
        }
        // The farther from the rows, the faster.
        const int y = m_dragPosition.y();
        const int height = rowHeight();
        const int step = y < 0 ? -1 + y / height : 1 + (y - viewport()->height()) / height;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
        const QMouseEvent move(QEvent::MouseMove, m_dragPosition, Qt::NoButton, Qt::LeftButton,
                               QGuiApplication::keyboardModifiers());
        dragTo(clampedRowAt(y), &move);
        return;
    }
    QAbstractItemView::timerEvent(event);
}

bool LogView::event(QEvent *event)
{
    if (event->type() != QEvent::ContextMenu ||
        static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard) {
        return QAbstractItemView::event(event);
    }
    // From the keyboard, the menu opens at the current row, not wherever the mouse is: below the
    // row, so that the row stays in sight, brought on screen first.
    QPoint position(isRightToLeft() ? viewport()->width() : 0, 0);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        scrollTo(current);
        const QRect row = visualRect(current);
        if (row.bottom() >= 0 && row.bottom() < viewport()->height()) {
            position.setY(row.bottom() + 1);
        }
    }
    position = viewport()->mapTo(this, position);
    const auto *asked = static_cast<QContextMenuEvent *>(event);
    QContextMenuEvent placed(QContextMenuEvent::Keyboard, position, mapToGlobal(position),
                             asked->modifiers());
    const bool handled = QAbstractItemView::event(&placed);
    event->setAccepted(placed.isAccepted());
    return handled;
}

bool LogView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hoverRow = indexAt(static_cast<QHoverEvent *>(event)->pos()).row();
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hoverRow = -1;
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void LogView::rowsInserted(const QModelIndex &parent, int first, int last)
{
    QAbstractItemView::rowsInserted(parent, first, last);
    if (parent != rootIndex()) {
        return;
    }
    const int top = topRow();
    if (top > 0 && first <= top) {
        keepTopRowAt(top + (last - first + 1));
        return;
    }
    updateGeometries();
    // Rows appended below the screen need no paint, only the scroll bar.
    const int bottom = bottomRow();
    if (first <= bottom) {
        m_gutter->update();
        viewport()->update(0, (first - top) * rowHeight(), viewport()->width(),
                           (bottom - first + 1) * rowHeight());
    }
}

void LogView::onRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent != rootIndex()) {
        return;
    }
    if (m_hoverRow >= rowCount()) {
        m_hoverRow = -1;
    }
    const int top = topRow();
    if (last < top) {
        keepTopRowAt(top - (last - first + 1));
    } else if (first < top) {
        // The top row went: the first row after the removed ones takes its place.
        keepTopRowAt(first);
    } else {
        updateGeometries();
        viewport()->update();
        m_gutter->update();
    }
}

void LogView::onColumnCountChanged()
{
    m_rowHeight = 0;
    updateGeometries();
    viewport()->update();
}

void LogView::keepTopRowAt(int newTop)
{
    m_keepingPlace = true;
    updateGeometries();
    verticalScrollBar()->setValue(newTop);
    m_keepingPlace = false;
    viewport()->update();
}

void LogView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_extending) {
        m_anchor = current;
    }
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && current.isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(AccessibleLogView::childIndex(this, current));
        QAccessible::updateAccessibility(&focus);
    }
}

void LogView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) {
        return;
    }
    // One event for each change, about its first row, when that is on screen: listing every
    // cell of a selection of millions of rows would hold the window.
    const auto announce = [this](const QItemSelection &ranges, QAccessible::Event type) {
        if (ranges.isEmpty()) {
            return;
        }
        const int child = AccessibleLogView::childIndex(this, ranges.constFirst().topLeft());
        if (child >= 0) {
            QAccessibleEvent event(this, type);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        }
    };
    announce(selected, QAccessible::SelectionAdd);
    announce(deselected, QAccessible::SelectionRemove);
}

void LogView::moveCurrent(const QModelIndex &index, QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel *selection = selectionModel();
    if (!(command & QItemSelectionModel::Current)) {
        // The anchor follows (currentChanged).
        selection->setCurrentIndex(index, command);
        return;
    }
    if (!m_anchor.isValid()) {
        m_anchor = currentIndex().isValid() ? QPersistentModelIndex(currentIndex())
                                            : QPersistentModelIndex(index);
    }
    const int anchorRow = m_anchor.row();
    m_extending = true;
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_extending = false;
    selectRows(anchorRow, index.row(), command);
}

void LogView::selectRows(int from, int to, QItemSelectionModel::SelectionFlags command)
{
    const QAbstractItemModel *model = this->model();
    const int columns = model ? model->columnCount(rootIndex()) : 0;
    if (columns == 0) {
        return;
    }
    const QItemSelection rows(model->index(qMin(from, to), 0, rootIndex()),
                              model->index(qMax(from, to), columns - 1, rootIndex()));
    selectionModel()->select(rows, command);
}

void LogView::dragTo(int row, const QEvent *event)
{
    if (row < 0 || row == currentIndex().row()) {
        return;
    }
    const QModelIndex index = model()->index(row, m_pressedIndex.column(), rootIndex());
    QItemSelectionModel::SelectionFlags command = selectionCommand(index, event);
    if (m_ctrlDragCommand != QItemSelectionModel::NoUpdate &&
        command.testFlag(QItemSelectionModel::Toggle)) {
        command &= ~QItemSelectionModel::Toggle;
        command |= m_ctrlDragCommand;
    }
    moveCurrent(index, command);
}
