// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/logformat.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

/**
 * The records of one kind (highlights or filters) of one log format as a flat list model, one
 * row each; the base of the panel's highlight and filter lists, which add what a row shows.
 *
 * The format is not owned and outlives the time it is shown. The model follows the format's
 * signals for its kind of record with exact row notifications, and resets when it is given
 * another format.
 */
template<typename Record>
class FormatRecordModel : public QAbstractListModel
{
public:
    // Where a format keeps the records of this kind and how it announces changes to them.
    struct Binding
    {
        const std::vector<std::unique_ptr<Record>> &(LogFormat::*records)() const;
        void (LogFormat::*changed)(int row);
        void (LogFormat::*added)();
        void (LogFormat::*removed)(int row);
    };

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_records.size());
    }

    LogFormat *logFormat() const { return m_logFormat; }

    // Shows another format, or none; a change resets the model.
    void setLogFormat(LogFormat *logFormat)
    {
        if (logFormat == m_logFormat) {
            return;
        }
        beginResetModel();
        if (m_logFormat) {
            QObject::disconnect(m_logFormat, nullptr, this, nullptr);
        }
        m_logFormat = logFormat;
        m_records.clear();
        if (m_logFormat) {
            for (const auto &record : (m_logFormat->*m_binding.records)()) {
                m_records.push_back(record.get());
            }
            QObject::connect(m_logFormat, m_binding.changed, this,
                             [this](int row) { onRecordChanged(row); });
            QObject::connect(m_logFormat, m_binding.added, this, [this]() { onRecordAdded(); });
            QObject::connect(m_logFormat, m_binding.removed, this,
                             [this](int row) { onRecordRemoved(row); });
        }
        endResetModel();
    }

protected:
    explicit FormatRecordModel(Binding binding, QObject *parent)
        : QAbstractListModel(parent)
        , m_binding(binding)
    {}

    // The record of an index's row, or null for an invalid index. Right also while views react
    // to a removal, when the format's own rows have already moved up.
    Record *recordForIndex(const QModelIndex &index) const
    {
        if (!index.isValid() || index.model() != this || index.row() < 0 ||
            index.row() >= rowCount()) {
            return nullptr;
        }
        return m_records[static_cast<size_t>(index.row())];
    }

private:
    void onRecordChanged(int row)
    {
        if (row < 0 || row >= rowCount()) {
            return;
        }
        const QModelIndex changed = this->index(row, 0);
        Q_EMIT this->dataChanged(changed, changed, {});
    }

    void onRecordAdded()
    {
        const auto &records = (m_logFormat->*m_binding.records)();
        if (records.size() <= m_records.size()) {
            return;
        }
        beginInsertRows(QModelIndex(), rowCount(), static_cast<int>(records.size()) - 1);
        for (size_t i = m_records.size(); i < records.size(); ++i) {
            m_records.push_back(records[i].get());
        }
        endInsertRows();
    }

    void onRecordRemoved(int row)
    {
        if (row < 0 || row >= rowCount()) {
            return;
        }
        m_records[static_cast<size_t>(row)] = nullptr;
        beginRemoveRows(QModelIndex(), row, row);
        m_records.erase(m_records.begin() + row);
        endRemoveRows();
    }

    const Binding m_binding;
    LogFormat *m_logFormat = nullptr;
    // The records in the rows announced to views. The format changes its list before it
    // signals, so views must go on seeing the old rows until the model has begun the change; a
    // removed record is gone by then, and its slot is null until the removal ends.
    std::vector<Record *> m_records;
};
