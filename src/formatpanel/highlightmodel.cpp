// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/highlightmodel.h"

#include <QColor>

// The same base as the filter model, bound to the format's highlight list and highlight signals
// instead.
HighlightModel::HighlightModel(QObject *parent)
    : FormatRecordModel({&LogFormat::highlights, &LogFormat::highlightChanged,
                         &LogFormat::highlightAdded, &LogFormat::highlightRemoved},
                        parent)
{}

HighlightModel::~HighlightModel() = default;

QVariant HighlightModel::data(const QModelIndex &index, int role) const
{
    const Highlight *highlight = highlightForIndex(index);
    if (!highlight) {
        return {};
    }
    // Read once per call, for the display text and as the argument that both colours' toColor
    // calls receive.
    const QString text = highlight->conditionText();
    switch (role) {
    case Qt::DisplayRole:
        return text.isEmpty() ? tr("<empty>") : text;
    case Qt::BackgroundRole:
        // An unset colour returns an empty variant, so the view paints that row with its own
        // background.
        if (const OptionalColor color = highlight->bgColor()) {
            return QVariant::fromValue(color->toColor(text));
        }
        return {};
    case Qt::ForegroundRole:
        if (const OptionalColor color = highlight->fgColor()) {
            return QVariant::fromValue(color->toColor(text));
        }
        return {};
    default:
        return {};
    }
}
