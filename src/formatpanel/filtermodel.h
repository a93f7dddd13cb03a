// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formatpanel/formatrecordmodel.h"
#include "formats/filter.h"

/**
 * The filters of one log format, one row each, shown by their condition text ("<empty>" when
 * there is none); feeds the filter list of the format panel. Owned by the panel.
 */
class FilterModel : public FormatRecordModel<Filter>
{
    Q_OBJECT
public:
    explicit FilterModel(QObject *parent = nullptr);
    ~FilterModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The filter of an index's row, or null for an invalid index; right also while a removal
    // is announced.
    Filter *filterForIndex(const QModelIndex &index) const { return recordForIndex(index); }
};
