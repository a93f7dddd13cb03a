// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/logformatmodel.h"

#include "formats/logformatstore.h"

LogFormatModel::LogFormatModel(LogFormatStore *logFormatStore, QObject *parent)
    : QAbstractListModel(parent)
    , m_logFormatStore(logFormatStore)
    , m_rowCount(logFormatStore->count())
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
    if (index.row() < 0 || index.row() >= m_rowCount) {
        return {};
    }
    const int row = storeIndex(index.row());
    switch (role) {
    case Qt::DisplayRole:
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
    if (m_insertedAt >= 0 && row >= m_insertedAt) {
        return row + 1;
    }
    if (m_movedFrom >= 0) {
        if (row == m_movedFrom) {
            return m_movedTo;
        }
        if (row >= m_movedTo && row < m_movedFrom) {
            return row + 1;
        }
    }
    return row;
}

LogFormat *LogFormatModel::logFormatForIndex(const QModelIndex &index) const
{
    return m_logFormatStore->logFormatAt(storeIndex(index.row()));
}

void LogFormatModel::onLogFormatAdded(int index)
{
    if (m_logFormatStore->count() <= m_rowCount) {
        return;
    }
    m_insertedAt = index;
    beginInsertRows(QModelIndex(), index, index);
    m_insertedAt = -1;
    ++m_rowCount;
    endInsertRows();
}

void LogFormatModel::onBuiltInLogFormatCopied(int from, int to)
{
    // A move onto itself is no move; either way the row has lost its mark.
    if (from != to) {
        m_movedFrom = from;
        m_movedTo = to;
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
        m_movedFrom = -1;
        m_movedTo = -1;
        endMoveRows();
    }
    const QModelIndex moved = index(to, 0);
    Q_EMIT dataChanged(moved, moved, {Qt::DisplayRole});
}
