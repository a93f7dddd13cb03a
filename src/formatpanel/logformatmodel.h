// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

class LogFormat;
class LogFormatStore;

/**
 * The log formats to choose from, one row each, for the format combo box of the format panel:
 * first, when one is given, the unnamed default format (shown as no format, the lines whole),
 * then the store's formats in the store's order. Shows each stored format's name, marked when
 * the format ships with the program, and gives the bare name (empty for the default) in
 * NameRole. Reads the store on every request.
 *
 * Owned by the panel; the store and the default format are not owned and outlive the model.
 * Inserts a row when the store announces a new format, and moves a built-in format's row
 * (unmarking it) when the store announces that it became the user's; the store never removes or
 * renames a format.
 */
class LogFormatModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles
    {
        // The format's name, as the store and the settings know it.
        NameRole = Qt::UserRole,
    };

    explicit LogFormatModel(LogFormatStore *logFormatStore, LogFormat *defaultFormat = nullptr,
                            QObject *parent = nullptr);
    ~LogFormatModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The format of a valid index's row, read from its file on first use.
    LogFormat *logFormatForIndex(const QModelIndex &index) const;

private:
    void onLogFormatAdded(int index);
    void onBuiltInLogFormatCopied(int from, int to);
    // The rows before the store's formats: 1 with the default format, else 0.
    int firstStoreRow() const { return m_defaultFormat ? 1 : 0; }
    // The store's index of a row of a stored format as the views know it.
    int storeIndex(int row) const;

    LogFormatStore *m_logFormatStore;
    LogFormat *m_defaultFormat;
    // The rows announced to views so far. The store changes its list before it signals, so
    // until the model has begun announcing a change it keeps reporting the rows as they were:
    // their count, and the place of a row that was inserted or moved (store indexes).
    int m_rowCount;
    int m_insertedAt = -1;
    int m_movedFrom = -1;
    int m_movedTo = -1;
};
