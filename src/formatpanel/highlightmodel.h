// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formatpanel/formatrecordmodel.h"
#include "formats/highlight.h"

/**
 * The highlights of one log format, one row each, shown by their condition text ("<empty>" when
 * there is none) and painted in their own colours; feeds the highlight list of the format panel.
 * Owned by the panel.
 */
class HighlightModel : public FormatRecordModel<Highlight>
{
    Q_OBJECT
public:
    explicit HighlightModel(QObject *parent = nullptr);
    ~HighlightModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The highlight of an index's row, or null for an invalid index; right also while a
    // removal is announced.
    Highlight *highlightForIndex(const QModelIndex &index) const { return recordForIndex(index); }
};
