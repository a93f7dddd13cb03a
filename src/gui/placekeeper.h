// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FilterProxyModel;
class LogView;
class QModelIndex;

/**
 * Keeps the user's place in the log table. A reset of the table's model (another format, an
 * edited filter or highlight, the log read again) drops the selection without a word: the
 * selected lines are kept as lines of the log and selected again as the filters show them, and
 * the current line becomes current again as it is shown, or, once the filters hide it, its
 * neighbour (the next line shown, else the one before). While the table follows the end of the
 * log, lines appended scroll it to the bottom; otherwise the rows on screen stay.
 *
 * Owned by the main window, for its table; the view and the models are not owned. The current
 * line is the caller's (asked for through currentLine). Signals currentLineChosen when the user
 * chose rows (or the place kept was taken up by a neighbour, or lost) and currentLineShownAgain
 * when the current line came back into the table.
 */
class PlaceKeeper : public QObject
{
    Q_OBJECT
public:
    PlaceKeeper(LogView *view, std::function<std::optional<int>()> currentLine,
                QObject *parent = nullptr);

    // Shows proxy in the view (null for none) and keeps the place in it from now on.
    void setModel(FilterProxyModel *proxy);
    // Stops keeping the place in the model shown, before that model goes.
    void forget();

    bool isFollowing() const { return m_following; }
    // Whether appended lines scroll the table to its end; switching it on goes there at once.
    void setFollowing(bool following);

Q_SIGNALS:
    // The line now current (a line of the log), or none.
    void currentLineChosen(std::optional<int> line);
    // The current line is in the table again after a reset; the log read again may hold another
    // text there.
    void currentLineShownAgain(int line);

private:
    void onSelectionChanged();
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onModelAboutToBeReset();
    void onModelReset();
    void restoreSelection(int first, int last);
    void finishRestoring();

    LogView *m_view;
    std::function<std::optional<int>()> m_currentLine;
    FilterProxyModel *m_proxy = nullptr;
    // Made on the model and the selection model that the next setModel() replaces.
    std::vector<QMetaObject::Connection> m_modelConnections;
    bool m_following = false;
    // The selected lines as ranges of log rows, from the last reset until the filters decided
    // about the current line (m_restoring).
    std::vector<std::pair<int, int>> m_keptSelection;
    bool m_restoring = false;
    // While the keeper selects rows itself, which is no choice of the user.
    bool m_selecting = false;
};
