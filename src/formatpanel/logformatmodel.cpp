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
}

LogFormatModel::~LogFormatModel() = default;

int LogFormatModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant LogFormatModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rowCount || role != Qt::DisplayRole) {
        return {};
    }
    return m_logFormatStore->nameAt(index.row());
}

LogFormat *LogFormatModel::logFormatForIndex(const QModelIndex &index) const
{
    return m_logFormatStore->logFormatAt(index.row());
}

void LogFormatModel::onLogFormatAdded()
{
    const int count = m_logFormatStore->count();
    if (count <= m_rowCount) {
        return;
    }
    beginInsertRows(QModelIndex(), m_rowCount, count - 1);
    m_rowCount = count;
    endInsertRows();
}
