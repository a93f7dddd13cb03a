// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/filtermodel.h"

#include "formats/filter.h"
#include "formats/logformat.h"

FilterModel::FilterModel(QObject *parent)
    : QAbstractListModel(parent)
{}

FilterModel::~FilterModel() = default;

int FilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_filters.size());
}

QVariant FilterModel::data(const QModelIndex &index, int role) const
{
    const Filter *filter = filterForIndex(index);
    if (!filter || role != Qt::DisplayRole) {
        return {};
    }
    const QString text = filter->conditionText();
    return text.isEmpty() ? tr("<empty>") : text;
}

void FilterModel::setLogFormat(LogFormat *logFormat)
{
    if (logFormat == m_logFormat) {
        return;
    }
    beginResetModel();
    if (m_logFormat) {
        disconnect(m_logFormat, nullptr, this, nullptr);
    }
    m_logFormat = logFormat;
    m_filters.clear();
    if (m_logFormat) {
        for (const auto &filter : m_logFormat->filters()) {
            m_filters.push_back(filter.get());
        }
        connect(m_logFormat, &LogFormat::filterChanged, this, &FilterModel::onFilterChanged);
        connect(m_logFormat, &LogFormat::filterAdded, this, &FilterModel::onFilterAdded);
        connect(m_logFormat, &LogFormat::filterRemoved, this, &FilterModel::onFilterRemoved);
    }
    endResetModel();
}

Filter *FilterModel::filterForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= rowCount()) {
        return nullptr;
    }
    return m_filters[static_cast<size_t>(index.row())];
}

void FilterModel::onFilterChanged(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const QModelIndex changed = index(row, 0);
    Q_EMIT dataChanged(changed, changed, {});
}

void FilterModel::onFilterAdded()
{
    const auto &filters = m_logFormat->filters();
    if (filters.size() <= m_filters.size()) {
        return;
    }
    beginInsertRows(QModelIndex(), rowCount(), static_cast<int>(filters.size()) - 1);
    for (size_t i = m_filters.size(); i < filters.size(); ++i) {
        m_filters.push_back(filters[i].get());
    }
    endInsertRows();
}

void FilterModel::onFilterRemoved(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    m_filters[static_cast<size_t>(row)] = nullptr;
    beginRemoveRows(QModelIndex(), row, row);
    m_filters.erase(m_filters.begin() + row);
    endRemoveRows();
}
