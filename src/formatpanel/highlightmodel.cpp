// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/highlightmodel.h"

#include "formats/highlight.h"
#include "formats/logformat.h"

#include <QColor>

HighlightModel::HighlightModel(QObject *parent)
    : QAbstractListModel(parent)
{}

HighlightModel::~HighlightModel() = default;

int HighlightModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_highlights.size());
}

QVariant HighlightModel::data(const QModelIndex &index, int role) const
{
    const Highlight *highlight = highlightForIndex(index);
    if (!highlight) {
        return {};
    }
    const QString text = highlight->conditionText();
    switch (role) {
    case Qt::DisplayRole:
        return text.isEmpty() ? tr("<empty>") : text;
    case Qt::BackgroundRole:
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

void HighlightModel::setLogFormat(LogFormat *logFormat)
{
    if (logFormat == m_logFormat) {
        return;
    }
    beginResetModel();
    if (m_logFormat) {
        disconnect(m_logFormat, nullptr, this, nullptr);
    }
    m_logFormat = logFormat;
    m_highlights.clear();
    if (m_logFormat) {
        for (const auto &highlight : m_logFormat->highlights()) {
            m_highlights.push_back(highlight.get());
        }
        connect(m_logFormat, &LogFormat::highlightChanged, this,
                &HighlightModel::onHighlightChanged);
        connect(m_logFormat, &LogFormat::highlightAdded, this, &HighlightModel::onHighlightAdded);
        connect(m_logFormat, &LogFormat::highlightRemoved, this,
                &HighlightModel::onHighlightRemoved);
    }
    endResetModel();
}

Highlight *HighlightModel::highlightForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= rowCount()) {
        return nullptr;
    }
    return m_highlights[static_cast<size_t>(index.row())];
}

void HighlightModel::onHighlightChanged(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const QModelIndex changed = index(row, 0);
    Q_EMIT dataChanged(changed, changed, {});
}

void HighlightModel::onHighlightAdded()
{
    const auto &highlights = m_logFormat->highlights();
    if (highlights.size() <= m_highlights.size()) {
        return;
    }
    beginInsertRows(QModelIndex(), rowCount(), static_cast<int>(highlights.size()) - 1);
    for (size_t i = m_highlights.size(); i < highlights.size(); ++i) {
        m_highlights.push_back(highlights[i].get());
    }
    endInsertRows();
}

void HighlightModel::onHighlightRemoved(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    m_highlights[static_cast<size_t>(row)] = nullptr;
    beginRemoveRows(QModelIndex(), row, row);
    m_highlights.erase(m_highlights.begin() + row);
    endRemoveRows();
}
