// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/placekeeper.h"

#include "core/filterproxymodel.h"
#include "core/logmodel.h"
#include "gui/logview.h"

#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>

PlaceKeeper::PlaceKeeper(LogView *view, std::function<std::optional<int>()> currentLine,
                         QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_currentLine(std::move(currentLine))
{}

void PlaceKeeper::forget()
{
    for (const QMetaObject::Connection &connection : m_modelConnections) {
        disconnect(connection);
    }
    m_modelConnections.clear();
    m_keptSelection.clear();
    m_restoring = false;
}

void PlaceKeeper::setModel(FilterProxyModel *proxy)
{
    forget();
    m_proxy = proxy;
    if (proxy) {
        // Before the view's own: the selection is read before the reset drops it.
        m_modelConnections = {
            connect(proxy, &QAbstractItemModel::rowsInserted, this, &PlaceKeeper::onRowsInserted),
            connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this,
                    &PlaceKeeper::onModelAboutToBeReset),
            connect(proxy, &FilterProxyModel::filterProgressChanged, this,
                    [this](qint64 done, qint64 total) {
                        if (done >= total) {
                            finishRestoring();
                        }
                    }),
        };
    }
    m_view->setModel(proxy);
    if (!proxy) {
        return;
    }
    // After the view's own: the view has taken in the rows the selection is restored among.
    m_modelConnections.push_back(
        connect(proxy, &QAbstractItemModel::modelReset, this, &PlaceKeeper::onModelReset));
    m_modelConnections.push_back(connect(m_view->selectionModel(),
                                         &QItemSelectionModel::selectionChanged, this,
                                         &PlaceKeeper::onSelectionChanged));
    onSelectionChanged();
}

void PlaceKeeper::setFollowing(bool following)
{
    m_following = following;
    if (following) {
        m_view->scrollToBottom();
    }
}

// The user chose rows: the place kept across the last reset is given up.
void PlaceKeeper::onSelectionChanged()
{
    if (m_selecting) {
        return;
    }
    m_restoring = false;
    m_keptSelection.clear();

    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (current.isValid()) {
        Q_EMIT currentLineChosen(m_proxy->mapToSource(current).row());
    } else {
        Q_EMIT currentLineChosen(std::nullopt);
    }
}

void PlaceKeeper::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    Q_UNUSED(parent)
    if (m_following) {
        // Deferred, so that the view has taken in the new rows first.
        QTimer::singleShot(0, this, [this] { m_view->scrollToBottom(); });
    }
    if (m_restoring) {
        restoreSelection(first, last);
        finishRestoring();
    }
}

// A reset (another format, an edited highlight or filter, a truncated log) drops the table's
// selection without announcing it. The selected lines are kept as ranges of log rows, to be
// selected again as the table shows them; a selection kept from an earlier reset whose filters
// are still at work stays as it is.
void PlaceKeeper::onModelAboutToBeReset()
{
    if (m_restoring) {
        return;
    }
    m_keptSelection.clear();
    const QItemSelection selection = m_view->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        const int first = m_proxy->mapToSource(m_proxy->index(range.top(), 0)).row();
        const int last = m_proxy->mapToSource(m_proxy->index(range.bottom(), 0)).row();
        if (first >= 0 && last >= first) {
            m_keptSelection.emplace_back(first, last);
        }
    }
    m_restoring = true;
}

void PlaceKeeper::onModelReset()
{
    restoreSelection(0, m_proxy->rowCount() - 1);
    finishRestoring();
}

// Selects again the kept lines among rows first … last of the table, which the table has just
// got, and makes the current line current again when it is among them.
void PlaceKeeper::restoreSelection(int first, int last)
{
    if (!m_restoring || first > last) {
        return;
    }
    QItemSelectionModel *selectionModel = m_view->selectionModel();
    const int lastColumn = m_proxy->columnCount() - 1;
    QItemSelection selection;
    for (const auto &[firstLine, lastLine] : m_keptSelection) {
        const int top = std::max(first, m_proxy->rowAtOrAfter(RecordRow(firstLine)).value());
        const int bottom =
            std::min(last, m_proxy->rowAtOrAfter(RecordRow(lastLine + 1)).value() - 1);
        if (top <= bottom && lastColumn >= 0) {
            selection.select(m_proxy->index(top, 0), m_proxy->index(bottom, lastColumn));
        }
    }
    const std::optional<int> currentLine = m_currentLine();
    const QModelIndex current =
        currentLine ? m_proxy->mapFromSource(m_proxy->logModel()->index(*currentLine, 0))
                    : QModelIndex();
    const bool currentArrived =
        current.isValid() && current.row() >= first && current.row() <= last;
    m_selecting = true;
    if (!selection.isEmpty()) {
        selectionModel->select(selection, QItemSelectionModel::Select);
    }
    if (currentArrived) {
        selectionModel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        // Deferred, so that the view has taken in the new rows first.
        QTimer::singleShot(0, this,
                           [this] { m_view->scrollTo(m_view->selectionModel()->currentIndex()); });
    }
    m_selecting = false;
    if (currentArrived) {
        Q_EMIT currentLineShownAgain(*currentLine);
    }
}

// Once the filters have decided about the current line: when they hide it, its neighbour (the
// next line shown, else the one before) becomes current and the only selected line; with no
// line shown at all, or once the filters are done, the empty selection clears the current line.
void PlaceKeeper::finishRestoring()
{
    if (!m_restoring) {
        return;
    }
    const std::optional<int> currentLine = m_currentLine();
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (currentLine && !current.isValid() && m_proxy->isDecided(RecordRow(*currentLine))) {
        const int next = m_proxy->rowAtOrAfter(RecordRow(*currentLine)).value();
        if (next < m_proxy->rowCount()) {
            m_view->selectOnly(m_proxy->index(next, 0));
        } else if (!m_proxy->isFiltering() && next > 0) {
            m_view->selectOnly(m_proxy->index(next - 1, 0));
        } else if (m_proxy->isFiltering()) {
            return;
        }
        m_restoring = false;
        m_keptSelection.clear();
    }
    if (!m_proxy->isFiltering()) {
        m_restoring = false;
        m_keptSelection.clear();
        if (!m_view->selectionModel()->currentIndex().isValid()) {
            onSelectionChanged();
        }
    }
}
