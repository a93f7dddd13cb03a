// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filterproxymodel.h"

#include "core/logmodel.h"
#include "formats/filter.h"
#include "formats/logformat.h"

FilterProxyModel::FilterProxyModel(LogModel *logModel, LogFormat *logFormat, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_logModel(logModel)
    , m_logFormat(logFormat)
{
    setSourceModel(m_logModel);
    connectLogFormat();
}

FilterProxyModel::~FilterProxyModel() = default;

void FilterProxyModel::setLogFormat(LogFormat *logFormat)
{
    disconnect(m_logFormat, nullptr, this, nullptr);
    m_logFormat = logFormat;
    connectLogFormat();
    invalidateFilter();
}

bool FilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    const bool showMatching = m_logFormat->filterMode() == ShowMatchingLines;
    for (const auto &filter : m_logFormat->filters()) {
        const Condition *condition = filter->condition();
        if (condition && m_logModel->lineMatches(sourceRow, condition)) {
            return showMatching;
        }
    }
    return !showMatching;
}

void FilterProxyModel::connectLogFormat()
{
    connect(m_logFormat, &LogFormat::filterChanged, this, &FilterProxyModel::invalidateFilter);
    connect(m_logFormat, &LogFormat::filterAdded, this, &FilterProxyModel::invalidateFilter);
    connect(m_logFormat, &LogFormat::filterRemoved, this, &FilterProxyModel::invalidateFilter);
    connect(m_logFormat, &LogFormat::changed, this, &FilterProxyModel::invalidateFilter);
}
