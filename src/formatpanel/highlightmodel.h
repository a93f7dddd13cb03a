// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <vector>

class Highlight;
class LogFormat;

/**
 * The highlights of one log format, one row each, shown by their condition text ("<empty>" when
 * there is none) and painted in their own colours; feeds the highlight list of the format panel.
 *
 * Owned by the panel; the format is not owned and outlives the time it is shown. Follows the
 * shown format's highlight signals with exact row notifications, and resets when it is given
 * another format.
 */
class HighlightModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit HighlightModel(QObject *parent = nullptr);
    ~HighlightModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    LogFormat *logFormat() const { return m_logFormat; }
    // Shows another format, or none; a change resets the model.
    void setLogFormat(LogFormat *logFormat);

    // The highlight of an index's row, or null for an invalid index. Right also while views
    // react to a removal, when the format's own rows have already moved up.
    Highlight *highlightForIndex(const QModelIndex &index) const;

private:
    void onHighlightChanged(int row);
    void onHighlightAdded();
    void onHighlightRemoved(int row);

    LogFormat *m_logFormat = nullptr;
    // The highlights in the rows announced to views. The format changes its list before it
    // signals, so views must go on seeing the old rows until the model has begun the change; a
    // removed highlight is gone by then, and its slot is null until the removal ends.
    std::vector<Highlight *> m_highlights;
};
