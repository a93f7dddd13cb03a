// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

class LogFormat;
class LogFormatStore;

/**
 * The names of all log formats of a store, one row each, in the store's order; feeds the format
 * combo box of the format panel. Reads the store on every request.
 *
 * Owned by the panel; the store is not owned and outlives the model. Inserts a row when the store
 * announces a new format (the store never removes or renames one).
 */
class LogFormatModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LogFormatModel(LogFormatStore *logFormatStore, QObject *parent = nullptr);
    ~LogFormatModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The format of a valid index's row, read from its file on first use.
    LogFormat *logFormatForIndex(const QModelIndex &index) const;

private:
    void onLogFormatAdded();

    LogFormatStore *m_logFormatStore;
    // The rows announced to views so far. The store appends before it signals, so the model
    // must keep reporting the old count until it has begun the insertion.
    int m_rowCount;
};
