// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filterproxymodel.h"

#include "core/linemarks.h"
#include "core/logmodel.h"
#include "formats/filter.h"
#include "scan/conditionpredicate.h"

#include <QTimer>

#include <algorithm>
#include <utility>

bool FilterProxyModel::FilterKey::operator==(const FilterKey &other) const
{
    return parser == other.parser && parserOptions == other.parserOptions && mode == other.mode &&
           conditions == other.conditions;
}

FilterProxyModel::FilterProxyModel(LogModel *logModel, LogFormat *logFormat, ScanPool *pool,
                                   QObject *parent)
    : QAbstractProxyModel(parent)
    , m_logModel(logModel)
    , m_logFormat(logFormat)
    , m_scan(new RowScan(pool, this))
    , m_publishTimer(new QTimer(this))
{
    QAbstractProxyModel::setSourceModel(m_logModel);
    m_publishTimer->setSingleShot(true);
    connect(m_publishTimer, &QTimer::timeout, this, &FilterProxyModel::publish);
    connect(m_scan, &RowScan::resultReady, this, &FilterProxyModel::onScanResult);
    connect(m_scan, &RowScan::finished, this, &FilterProxyModel::publish);
    // The source announces the change that made the lines unreadable, which starts over.
    connect(m_scan, &RowScan::stale, this, &FilterProxyModel::reportProgress);
    connect(m_logModel, &QAbstractItemModel::modelAboutToBeReset, this,
            &FilterProxyModel::onSourceAboutToBeReset);
    connect(m_logModel, &QAbstractItemModel::modelReset, this, &FilterProxyModel::onSourceReset);
    connect(m_logModel, &QAbstractItemModel::rowsInserted, this,
            &FilterProxyModel::onSourceRowsInserted);
    connect(m_logModel, &QAbstractItemModel::dataChanged, this,
            &FilterProxyModel::onSourceDataChanged);
    connect(m_logModel, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    connect(m_logFormat, &LogFormat::changed, this, &FilterProxyModel::onFormatChanged);
    restart();
}

FilterProxyModel::~FilterProxyModel() = default;

void FilterProxyModel::setLogFormat(LogFormat *logFormat)
{
    disconnect(m_logFormat, nullptr, this, nullptr);
    m_logFormat = logFormat;
    connect(m_logFormat, &LogFormat::changed, this, &FilterProxyModel::onFormatChanged);
    onFormatChanged();
}

bool FilterProxyModel::isFiltering() const
{
    return !marksOnly() && m_mode == Mode::Filtered &&
           (m_shown.size() < sourceRows() || m_redecidedRow >= 0);
}

bool FilterProxyModel::isDecided(RecordRow record) const
{
    const int sourceRow = record.value();
    if (m_mode != Mode::Filtered || marksOnly()) {
        return sourceRow < sourceRows();
    }
    // Decided rows past the last one published are not known to the views yet.
    return sourceRow < m_shown.size() &&
           (m_rowCount == m_shown.count() || m_shown.rank(sourceRow + 1) <= m_rowCount);
}

ViewRow FilterProxyModel::rowAtOrAfter(RecordRow record) const
{
    const int sourceRow = record.value();
    const int row = marksOnly()                ? m_marks->rank(sourceRow)
                    : m_mode == Mode::Filtered ? m_shown.rank(sourceRow)
                                               : sourceRow;
    return ViewRow(std::clamp(row, 0, m_rowCount));
}

void FilterProxyModel::setLineMarks(LineMarks *lineMarks)
{
    if (m_marks) {
        disconnect(m_marks, nullptr, this, nullptr);
    }
    beginResetModel();
    m_marks = lineMarks;
    if (m_marks) {
        connect(m_marks, &LineMarks::changed, this, &FilterProxyModel::onMarksChanged);
    }
    if (m_mode == Mode::Filtered) {
        m_shown = m_passed.united(m_marks ? m_marks->rows() : std::vector<int>(), m_passed.size());
    }
    m_rowCount = marksOnly()                ? shownMarks()
                 : m_mode == Mode::Filtered ? m_shown.count()
                 : m_mode == Mode::All      ? sourceRows()
                                            : 0;
    assertConsistent();
    endResetModel();
}

void FilterProxyModel::setShowOnlyMarked(bool only)
{
    if (only == m_showOnlyMarked) {
        return;
    }
    beginResetModel();
    m_showOnlyMarked = only;
    m_rowCount = marksOnly()                ? shownMarks()
                 : m_mode == Mode::Filtered ? m_shown.count()
                 : m_mode == Mode::All      ? sourceRows()
                                            : 0;
    assertConsistent();
    endResetModel();
    reportProgress();
}

RowSet FilterProxyModel::shownRows() const
{
    RowSet rows;
    if (marksOnly()) {
        const int end = m_rowCount > 0 ? m_marks->rows().at(size_t(m_rowCount) - 1) + 1 : 0;
        rows.appendRepeated(false, end);
        return rows.united(m_marks->rows(), end);
    }
    if (m_mode == Mode::Filtered) {
        return m_shown.united({}, m_rowCount > 0 ? m_shown.select(m_rowCount - 1) + 1 : 0);
    }
    rows.appendRepeated(true, m_rowCount);
    return rows;
}

ShownLines FilterProxyModel::shownLines() const
{
    ShownLines lines;
    if (m_mode != Mode::Filtered || marksOnly()) {
        lines.decided = shownRows();
        lines.end = lines.decided.size();
        return lines;
    }
    const int decided =
        std::min(m_redecidedRow >= 0 ? m_redecidedRow : m_shown.size(), sourceRows());
    lines.decided = m_shown.united({}, decided);
    lines.end = sourceRows();
    Q_ASSERT(lines.decided.size() <= lines.end);
    lines.predicate = shownPredicate();
    if (m_marks) {
        lines.marks = m_marks->rows();
    }
    return lines;
}

QVariant FilterProxyModel::data(const QModelIndex &index, int role) const
{
    if (role == LineMarks::MarkedRole) {
        const QModelIndex sourceIndex = mapToSource(index);
        return sourceIndex.isValid() && m_marks && m_marks->contains(sourceIndex.row());
    }
    return QAbstractProxyModel::data(index, role);
}

// The base class finds a column's source through the proxy's first row, and has no title for it
// while no row is shown.
QVariant FilterProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        return m_logModel->headerData(section, orientation, role);
    }
    return QAbstractProxyModel::headerData(section, orientation, role);
}

bool FilterProxyModel::marksOnly() const
{
    return m_marks && (m_showOnlyMarked || m_mode == Mode::None);
}

// The marks among the rows of the source that the views know.
int FilterProxyModel::shownMarks() const
{
    return m_marks ? m_marks->rank(sourceRows()) : 0;
}

void FilterProxyModel::assertConsistent() const
{
    Q_ASSERT(m_rowCount >= 0);
    if (marksOnly()) {
        // The proxy's rows are the first of the marked rows.
        Q_ASSERT(m_rowCount <= m_marks->count());
        return;
    }
    switch (m_mode) {
    case Mode::All:
        // Row for row the source's rows, as far as the views know them.
        Q_ASSERT(m_rowCount <= sourceRows());
        break;
    case Mode::None:
        Q_ASSERT(m_rowCount == 0);
        break;
    case Mode::Filtered:
        // Both sets cover the decided rows; the shown ones are the passed ones and the marked.
        Q_ASSERT(m_passed.size() == m_shown.size());
        Q_ASSERT(m_passed.count() <= m_shown.count());
        // Nothing is decided before it was handed to the scan.
        Q_ASSERT(m_shown.size() <= m_queuedEnd);
        // The proxy's rows are the first of the shown rows: none is published undecided.
        Q_ASSERT(m_rowCount <= m_shown.count());
        Q_ASSERT(m_redecidedRow < m_shown.size());
        break;
    }
}

// Marked lines are always shown: a change that shows or hides a row resets the proxy, which
// takes the marks in at once (a few thousand single insertions would cost the views more);
// others only repaint the mark.
void FilterProxyModel::onMarksChanged(int first, int last)
{
    if (!marksOnly() && m_mode == Mode::Filtered) {
        RowSet shown =
            m_passed.united(m_marks ? m_marks->rows() : std::vector<int>(), m_passed.size());
        if (shown != m_shown) {
            beginResetModel();
            m_shown = std::move(shown);
            m_rowCount = m_shown.count();
            assertConsistent();
            endResetModel();
            reportProgress();
            return;
        }
    } else if (marksOnly()) {
        beginResetModel();
        m_rowCount = shownMarks();
        assertConsistent();
        endResetModel();
        return;
    }
    const int top = rowAtOrAfter(RecordRow(first)).value();
    const int bottom = rowAtOrAfter(RecordRow(last + 1)).value() - 1;
    if (top <= bottom) {
        Q_EMIT dataChanged(index(top, 0), index(bottom, columnCount() - 1),
                           {LineMarks::MarkedRole});
    }
}

QModelIndex FilterProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rowCount || column < 0 || column >= columnCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex FilterProxyModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return {};
}

QModelIndex FilterProxyModel::sibling(int row, int column, const QModelIndex &index) const
{
    Q_UNUSED(index)
    return this->index(row, column);
}

int FilterProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int FilterProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_logModel->columnCount();
}

bool FilterProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rowCount > 0 && columnCount() > 0;
}

QModelIndex FilterProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_rowCount) {
        return {};
    }
    const int row = marksOnly()                ? m_marks->rows().at(size_t(proxyIndex.row()))
                    : m_mode == Mode::Filtered ? m_shown.select(proxyIndex.row())
                                               : proxyIndex.row();
    // The mapping keeps the source's order and goes back where it came from.
    Q_ASSERT(row >= proxyIndex.row());
    Q_ASSERT(!marksOnly() || proxyIndex.row() == 0 ||
             m_marks->rows().at(size_t(proxyIndex.row()) - 1) < row);
    Q_ASSERT(marksOnly() || m_mode != Mode::Filtered ||
             (row < m_shown.size() && m_shown.rank(row) == proxyIndex.row()));
    return m_logModel->index(row, proxyIndex.column());
}

QModelIndex FilterProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_logModel) {
        return {};
    }
    int row = sourceIndex.row();
    if (marksOnly()) {
        row = m_marks->contains(row) ? m_marks->rank(row) : -1;
    } else if (m_mode == Mode::Filtered) {
        row = m_shown.contains(row) ? m_shown.rank(row) : -1;
    }
    return index(row, sourceIndex.column());
}

FilterProxyModel::FilterKey FilterProxyModel::currentKey() const
{
    FilterKey key;
    key.parser = m_logFormat->parserPattern();
    key.parserOptions = int(m_logFormat->parser().patternOptions());
    key.mode = m_logFormat->filterMode();
    for (const auto &filter : m_logFormat->filters()) {
        if (filter->condition()) {
            key.conditions.append(filter->conditionText());
        }
    }
    return key;
}

// Drops what was found and decides every row again by the current filters; the caller
// announces it as a reset, and the progress after it.
void FilterProxyModel::restart()
{
    m_scan->stop();
    m_publishTimer->stop();
    m_passed.clear();
    m_shown.clear();
    m_queuedEnd = 0;
    m_redecidedRow = -1;
    m_key = currentKey();
    m_contentVersion = m_logModel->contentVersion();
    std::vector<const Condition *> conditions;
    for (const auto &filter : m_logFormat->filters()) {
        if (filter->condition()) {
            conditions.push_back(filter->condition());
        }
    }
    const bool showMatching = m_logFormat->filterMode() == ShowMatchingLines;
    if (conditions.empty()) {
        m_mode = showMatching ? Mode::None : Mode::All;
        m_rowCount = marksOnly() ? shownMarks() : m_mode == Mode::All ? sourceRows() : 0;
    } else {
        m_mode = Mode::Filtered;
        m_rowCount = marksOnly() ? shownMarks() : 0;
        const RecordReader reader = m_logModel->recordReader();
        m_queuedEnd = std::min(sourceRows(), reader.recordCount());
        m_scan->start(reader, shownPredicate(),
                      {RowScan::Range{RecordRow(0), RecordRow(m_queuedEnd), false}});
    }
    m_lastPublish.invalidate();
    assertConsistent();
}

std::shared_ptr<const RecordPredicate> FilterProxyModel::shownPredicate() const
{
    std::vector<const Condition *> conditions;
    for (const auto &filter : m_logFormat->filters()) {
        if (filter->condition()) {
            conditions.push_back(filter->condition());
        }
    }
    const bool showMatching = m_logFormat->filterMode() == ShowMatchingLines;
    if (conditions.empty() && !showMatching) {
        return nullptr;
    }
    // Without conditions and showing only matching lines, it passes no line.
    return std::make_shared<ConditionPredicate>(m_logFormat->parser(), conditions, showMatching);
}

int FilterProxyModel::sourceRows() const
{
    return m_logModel->rowCount();
}

void FilterProxyModel::onFormatChanged()
{
    // The model resets itself on a change of its format, before this runs when both follow the
    // same one; a change that leaves the decisions as they are costs nothing here.
    if (currentKey() == m_key) {
        return;
    }
    beginResetModel();
    restart();
    endResetModel();
    reportProgress();
}

void FilterProxyModel::onSourceAboutToBeReset()
{
    beginResetModel();
}

void FilterProxyModel::onSourceReset()
{
    const bool again = currentKey() != m_key || m_logModel->contentVersion() != m_contentVersion ||
                       (m_mode == Mode::Filtered && sourceRows() < m_queuedEnd) ||
                       (m_mode == Mode::All && !marksOnly() && sourceRows() < m_rowCount);
    if (again) {
        restart();
    } else if (marksOnly()) {
        m_rowCount = shownMarks();
    } else if (m_mode == Mode::All) {
        m_rowCount = sourceRows();
    }
    assertConsistent();
    endResetModel();
    if (again) {
        reportProgress();
    }
}

void FilterProxyModel::onSourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    Q_UNUSED(first)
    Q_UNUSED(last)
    if (parent.isValid()) {
        return;
    }
    const int rows = sourceRows();
    if (marksOnly()) {
        const int shown = shownMarks();
        if (shown > m_rowCount) {
            beginInsertRows({}, m_rowCount, shown - 1);
            m_rowCount = shown;
            endInsertRows();
        }
    }
    switch (m_mode) {
    case Mode::All:
        if (!marksOnly() && rows > m_rowCount) {
            beginInsertRows({}, m_rowCount, rows - 1);
            m_rowCount = rows;
            endInsertRows();
        }
        break;
    case Mode::None:
        break;
    case Mode::Filtered: {
        const RecordReader reader = m_logModel->recordReader();
        const int end = std::min(rows, reader.recordCount());
        if (end > m_queuedEnd) {
            m_scan->extend(reader, RecordRow(m_queuedEnd), RecordRow(end));
            m_queuedEnd = end;
        }
        break;
    }
    }
    assertConsistent();
}

void FilterProxyModel::onSourceDataChanged(const QModelIndex &topLeft,
                                           const QModelIndex &bottomRight,
                                           const QVector<int> &roles)
{
    decideAgain(topLeft.row());
    int first = topLeft.row();
    int last = bottomRight.row();
    if (marksOnly()) {
        first = m_marks->rank(first);
        last = m_marks->rank(last + 1) - 1;
    } else if (m_mode == Mode::Filtered) {
        first = m_shown.rank(first);
        last = m_shown.rank(last + 1) - 1;
    }
    last = std::min(last, m_rowCount - 1);
    if (first <= last) {
        Q_EMIT dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()),
                           roles);
    }
}

// A line changed in place (an unfinished last line grew or was completed): the decision made on
// its old text is made again, in the background like every other, from that row on. A row shown
// stays in the table until the new decision hides it, so that the views keep their place and
// selection. Only the last decided row, or one not decided yet, changes in place; anything else
// starts over.
void FilterProxyModel::decideAgain(int sourceRow)
{
    if (m_mode != Mode::Filtered || sourceRow >= m_queuedEnd) {
        // Not queued yet: it is tested with its new text when it is.
        return;
    }
    if (sourceRow < m_shown.size() - 1 || (m_redecidedRow >= 0 && sourceRow < m_redecidedRow)) {
        beginResetModel();
        restart();
        endResetModel();
        reportProgress();
        return;
    }
    if (m_redecidedRow < 0 && sourceRow == m_shown.size() - 1) {
        Q_ASSERT(sourceRow >= 0);
        m_redecidedRow = sourceRow;
        m_redecidedWasShown = m_shown.contains(sourceRow);
    }
    const int from = m_redecidedRow >= 0 ? m_redecidedRow : m_shown.size();
    const RecordReader reader = m_logModel->recordReader();
    m_queuedEnd = std::min(sourceRows(), reader.recordCount());
    m_scan->start(reader, shownPredicate(),
                  {RowScan::Range{RecordRow(from), RecordRow(m_queuedEnd), false}});
    assertConsistent();
}

void FilterProxyModel::onScanResult(const RowScan::Result &result)
{
    // Results come only for rows handed to the scan, each row once.
    Q_ASSERT(m_mode == Mode::Filtered);
    Q_ASSERT(result.count >= 0 && result.first.value() + result.count <= m_queuedEnd);
    Q_ASSERT(result.passed.size() * 64 >= size_t(result.count));
    // The rows shown among the result's: those the filters passed and the marked ones.
    std::vector<quint64> shown(result.passed.begin(), result.passed.end());
    if (m_marks && !m_marks->isEmpty()) {
        const std::vector<int> &marked = m_marks->rows();
        const int end = result.first.value() + result.count;
        for (auto it = std::lower_bound(marked.begin(), marked.end(), result.first.value());
             it != marked.end() && *it < end; ++it) {
            const int bit = *it - result.first.value();
            shown[size_t(bit) / 64] |= quint64(1) << (bit % 64);
        }
    }
    if (m_redecidedRow >= 0) {
        // The first result of the scan decides the changed row again.
        Q_ASSERT(result.first.value() == m_redecidedRow);
        const int row = std::exchange(m_redecidedRow, -1);
        const int proxyRow = m_shown.rank(row);
        const bool wasPublished = !marksOnly() && m_redecidedWasShown && proxyRow < m_rowCount;
        // The views see the old rows until the removal is announced, the new ones after it.
        const bool remove = wasPublished && result.count > 0 && (shown.front() & 1) == 0;
        if (remove) {
            beginRemoveRows({}, proxyRow, proxyRow);
        }
        m_passed.truncate(row);
        m_passed.append(result.passed.data(), result.count);
        m_shown.truncate(row);
        m_shown.append(shown.data(), result.count);
        if (remove) {
            --m_rowCount;
            endRemoveRows();
        }
        Q_ASSERT(m_shown.size() == row + result.count);
    } else {
        Q_ASSERT(result.first.value() == m_shown.size());
        m_passed.append(result.passed.data(), result.count);
        m_shown.append(shown.data(), result.count);
    }
    assertConsistent();
    // The first rows at once; then as often as views can take them in.
    if (m_rowCount == 0 || !m_lastPublish.isValid() || m_lastPublish.hasExpired(publishMs)) {
        publish();
    } else if (!m_publishTimer->isActive()) {
        m_publishTimer->start(int(publishMs - m_lastPublish.elapsed()));
    }
}

void FilterProxyModel::publish()
{
    m_publishTimer->stop();
    if (m_mode != Mode::Filtered || marksOnly()) {
        reportProgress();
        return;
    }
    const int shown = m_shown.count();
    if (shown > m_rowCount) {
        // Every row announced is decided, on a row of the source that the views know.
        Q_ASSERT(m_shown.size() <= sourceRows());
        beginInsertRows({}, m_rowCount, shown - 1);
        m_rowCount = shown;
        endInsertRows();
    }
    assertConsistent();
    m_lastPublish.start();
    reportProgress();
}

void FilterProxyModel::reportProgress()
{
    const int total = sourceRows();
    Q_EMIT filterProgressChanged(m_mode == Mode::Filtered ? std::min(m_shown.size(), total) : total,
                                 total);
}
