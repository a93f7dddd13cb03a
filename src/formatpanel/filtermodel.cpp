// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/filtermodel.h"

// The binding points the shared base at the format's filter list and its filter signals, in the
// order of Binding's fields.
FilterModel::FilterModel(QObject *parent)
    : FormatRecordModel({&LogFormat::filters, &LogFormat::filterChanged, &LogFormat::filterAdded,
                         &LogFormat::filterRemoved},
                        parent)
{}

FilterModel::~FilterModel() = default;

QVariant FilterModel::data(const QModelIndex &index, int role) const
{
    const Filter *filter = filterForIndex(index);
    // Only the display role has data; an invalid index, or a row whose slot is null during a
    // removal, gives an empty variant.
    if (!filter || role != Qt::DisplayRole) {
        return {};
    }
    const QString text = filter->conditionText();
    return text.isEmpty() ? tr("<empty>") : text;
}
