// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSortFilterProxyModel>

class LogFormat;
class LogModel;

/**
 * Hides or shows the lines of a LogModel by the filters of a log format: in HideMatchingLines a
 * line is hidden when any filter matches it, in ShowMatchingLines it is shown only when some
 * filter matches it. It keeps the source order and never sorts.
 *
 * Filters again on every change of the format's filters or filter mode, and tests rows as the
 * source inserts them. Created by the main controller for each opened log, over its model; the
 * model and the format are not owned and outlive the proxy.
 */
class FilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    FilterProxyModel(LogModel *logModel, LogFormat *logFormat, QObject *parent = nullptr);
    ~FilterProxyModel() override;

    LogModel *logModel() const { return m_logModel; }
    LogFormat *logFormat() const { return m_logFormat; }
    // Filters by logFormat from now on, at once.
    void setLogFormat(LogFormat *logFormat);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void connectLogFormat();

    LogModel *m_logModel;
    LogFormat *m_logFormat;
};
