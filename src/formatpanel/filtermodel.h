// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <vector>

class Filter;
class LogFormat;

/**
 * The filters of one log format, one row each, shown by their condition text ("<empty>" when
 * there is none); feeds the filter list of the format panel.
 *
 * Owned by the panel; the format is not owned and outlives the time it is shown. Follows the
 * shown format's filter signals with exact row notifications, and resets when it is given
 * another format.
 */
class FilterModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit FilterModel(QObject *parent = nullptr);
    ~FilterModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    LogFormat *logFormat() const { return m_logFormat; }
    // Shows another format, or none; a change resets the model.
    void setLogFormat(LogFormat *logFormat);

    // The filter of an index's row, or null for an invalid index. Right also while views
    // react to a removal, when the format's own rows have already moved up.
    Filter *filterForIndex(const QModelIndex &index) const;

private:
    void onFilterChanged(int row);
    void onFilterAdded();
    void onFilterRemoved(int row);

    LogFormat *m_logFormat = nullptr;
    // The filters in the rows announced to views. The format changes its list before it
    // signals, so views must go on seeing the old rows until the model has begun the change; a
    // removed filter is gone by then, and its slot is null until the removal ends.
    std::vector<Filter *> m_filters;
};
