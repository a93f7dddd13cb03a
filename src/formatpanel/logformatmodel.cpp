// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/logformatmodel.h"

#include "formats/logformat.h"
#include "formats/logformatstore.h"

// Starts from the store's count now, e.g. a default format and 3 stored formats give 4 rows; after
// that only onLogFormatAdded raises it.
LogFormatModel::LogFormatModel(LogFormatStore *logFormatStore, LogFormat *defaultFormat,
                               QObject *parent)
    : QAbstractListModel(parent)
    , m_logFormatStore(logFormatStore)
    , m_defaultFormat(defaultFormat)
    , m_rowCount(firstStoreRow() + logFormatStore->count())
{
    connect(m_logFormatStore, &LogFormatStore::logFormatAdded, this,
            &LogFormatModel::onLogFormatAdded);
    connect(m_logFormatStore, &LogFormatStore::builtInLogFormatCopied, this,
            &LogFormatModel::onBuiltInLogFormatCopied);
}

LogFormatModel::~LogFormatModel() = default;

int LogFormatModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant LogFormatModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past the announced count are empty, even if the store already holds more formats.
    if (index.row() < 0 || index.row() >= m_rowCount) {
        return {};
    }
    if (index.row() < firstStoreRow()) {
        switch (role) {
        case Qt::DisplayRole:
            return tr("No format (whole lines)");
        case NameRole:
            return m_defaultFormat->name();
        default:
            return {};
        }
    }
    // Mapped through storeIndex, so views reading during an announced insert or move still get the
    // rows they know.
    const int row = storeIndex(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Only the display text carries the mark; NameRole stays the bare name that selection by
        // name looks for.
        if (m_logFormatStore->isBuiltIn(row)) {
            return tr("%1 (built in)").arg(m_logFormatStore->nameAt(row));
        }
        return m_logFormatStore->nameAt(row);
    case NameRole:
        return m_logFormatStore->nameAt(row);
    default:
        return {};
    }
}

int LogFormatModel::storeIndex(int row) const
{
    const int index = row - firstStoreRow();
    // Insertion: with a format inserted at store index 1, the old row at index 2 now sits at store
    // index 3.
    if (m_insertedAt >= 0 && index >= m_insertedAt) {
        return index + 1;
    }
    // Move: with from 3 and to 0, the old index 3 reads store 0 and old indexes 0 to 2 read 1 to
    // 3.
    if (m_movedFrom >= 0) {
        if (index == m_movedFrom) {
            return m_movedTo;
        }
        if (index >= m_movedTo && index < m_movedFrom) {
            return index + 1;
        }
    }
    return index;
}

LogFormat *LogFormatModel::logFormatForIndex(const QModelIndex &index) const
{
    if (index.row() < firstStoreRow()) {
        return m_defaultFormat;
    }
    return m_logFormatStore->logFormatAt(storeIndex(index.row()));
}

void LogFormatModel::onLogFormatAdded(int index)
{
    // A signal that brings no new format announces nothing.
    if (firstStoreRow() + m_logFormatStore->count() <= m_rowCount) {
        return;
    }
    const int row = firstStoreRow() + index;
    // Set only while beginInsertRows runs, because views may read rows then; cleared before the
    // count grows, when indexes map straight through.
    m_insertedAt = index;
    beginInsertRows(QModelIndex(), row, row);
    m_insertedAt = -1;
    ++m_rowCount;
    endInsertRows();
}

void LogFormatModel::onBuiltInLogFormatCopied(int from, int to)
{
    const int toRow = firstStoreRow() + to;
    // A move onto itself is no move; either way the row has lost its mark.
    if (from != to) {
        const int fromRow = firstStoreRow() + from;
        // As for insertion, the old places hold only during beginMoveRows.
        m_movedFrom = from;
        m_movedTo = to;
        beginMoveRows(QModelIndex(), fromRow, fromRow, QModelIndex(), toRow);
        m_movedFrom = -1;
        m_movedTo = -1;
        endMoveRows();
    }
    const QModelIndex moved = index(toRow, 0);
    // Sent with or without a move, so the row's text loses the built-in mark.
    Q_EMIT dataChanged(moved, moved, {Qt::DisplayRole});
}
