// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/columnlayoutkeeper.h"

#include "gui/logview.h"
#include "settings/config.h"

#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>

ColumnLayoutKeeper::ColumnLayoutKeeper(LogView *view, Config *config,
                                       std::function<QString()> formatName, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_config(config)
    , m_formatName(std::move(formatName))
    , m_saveWidthsTimer(new QTimer(this))
{
    QHeaderView *header = m_view->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            &ColumnLayoutKeeper::showColumnsMenu);
    connect(header, &QHeaderView::sectionMoved, this, &ColumnLayoutKeeper::saveColumnLayout);
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { m_columnLayoutLost = true; });
    // A drag resizes a column many times a second; its widths are saved once it has settled.
    m_saveWidthsTimer->setSingleShot(true);
    m_saveWidthsTimer->setInterval(1000);
    connect(m_saveWidthsTimer, &QTimer::timeout, this, &ColumnLayoutKeeper::saveWidths);
    connect(header, &QHeaderView::sectionResized, this, &ColumnLayoutKeeper::onSectionResized);
}

void ColumnLayoutKeeper::setModel(const QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : m_modelConnections) {
        disconnect(connection);
    }
    m_modelConnections.clear();
    if (!model) {
        return;
    }
    // Both deferred, so that the view has taken in the new rows first.
    m_modelConnections = {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first) {
                    if (first == 0) {
                        QTimer::singleShot(0, this, &ColumnLayoutKeeper::fitColumnsToNewHeaders);
                    }
                }),
        connect(
            model, &QAbstractItemModel::modelReset, this,
            [this] { QTimer::singleShot(0, this, &ColumnLayoutKeeper::fitColumnsToNewHeaders); }),
    };
}

void ColumnLayoutKeeper::forget()
{
    setModel(nullptr);
    m_fittedHeaders.clear();
    saveWidths();
    m_fittedFormatName.clear();
}

void ColumnLayoutKeeper::fitWidthsAgain()
{
    // The widths fitted to the cells in the other font would cut them or waste room; the widths
    // the user gave stay.
    const QAbstractItemModel *model = m_view->model();
    if (model && model->columnCount() == m_fittedHeaders.size()) {
        fitColumnWidths();
    }
}

// Gives the table's columns their widths when the table has got lines with a set of columns it
// has not been fitted to: after a log is opened, when the format changes, or when the parser's
// groups change. A column of a named format takes the width the user last gave it, any other
// one the width of the lines in view. Other resets (a highlight edit, a truncated log) keep the
// widths the user may have set.
void ColumnLayoutKeeper::fitColumnsToNewHeaders()
{
    const QAbstractItemModel *model = m_view->model();
    if (!model || model->rowCount() == 0) {
        return;
    }
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column) {
        headers.append(model->headerData(column, Qt::Horizontal).toString());
    }
    const QString formatName = m_formatName();
    if (headers == m_fittedHeaders && formatName == m_fittedFormatName) {
        // Back to these columns before the table was fitted to others: the header made its
        // sections anew.
        if (m_columnLayoutLost) {
            restoreColumnLayout();
        }
        return;
    }
    saveWidths();
    m_fittedHeaders = headers;
    m_fittedFormatName = formatName;
    m_columnWidths = m_config->columnWidths(formatName);
    fitColumnWidths();
    restoreColumnLayout();
}

// Gives each column of the fitted headers the width the user gave it, or else the width of the
// lines in view in the table's font. The last column stretches to the edge and holds the rest of
// the line. A column fitted to its cells takes no more than half of the view, so that one long
// cell on screen does not push the others out of sight.
void ColumnLayoutKeeper::fitColumnWidths()
{
    const QScopedValueRollback<bool> fitting(m_fittingColumns, true);
    const int widest = std::max(1, m_view->viewport()->width() / 2);
    for (int column = 0; column + 1 < m_fittedHeaders.size(); ++column) {
        const int width = m_columnWidths.value(m_fittedHeaders.at(column));
        if (width > 0) {
            m_view->setColumnWidth(column, width);
        } else {
            m_view->resizeColumnToContents(column);
            if (m_view->columnWidth(column) > widest) {
                m_view->setColumnWidth(column, widest);
            }
        }
    }
}

// Puts the columns in the order and hides those the user chose for the fitted format, by their
// titles: a title the parser no longer has is passed over, a new one keeps its place after the
// ordered ones, and one column is always left shown.
void ColumnLayoutKeeper::restoreColumnLayout()
{
    QHeaderView *header = m_view->header();
    const QScopedValueRollback<bool> fitting(m_fittingColumns, true);
    m_columnLayoutLost = false;
    for (int column = 0; column < header->count(); ++column) {
        header->setSectionHidden(column, false);
        header->moveSection(header->visualIndex(column), column);
    }
    if (m_fittedFormatName.isEmpty()) {
        return;
    }
    int visual = 0;
    const QStringList order = m_config->columnOrder(m_fittedFormatName);
    for (const QString &title : order) {
        const int column = m_fittedHeaders.indexOf(title);
        if (column >= 0 && header->visualIndex(column) >= visual) {
            header->moveSection(header->visualIndex(column), visual++);
        }
    }
    const QStringList hidden = m_config->hiddenColumns(m_fittedFormatName);
    for (const QString &title : hidden) {
        const int column = m_fittedHeaders.indexOf(title);
        if (column >= 0 && header->count() - header->hiddenSectionCount() > 1) {
            header->setSectionHidden(column, true);
        }
    }
}

void ColumnLayoutKeeper::saveColumnLayout()
{
    const QHeaderView *header = m_view->header();
    if (m_fittingColumns || m_fittedFormatName.isEmpty() ||
        header->count() != m_fittedHeaders.size()) {
        return;
    }
    QStringList order;
    QStringList hidden;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        order.append(m_fittedHeaders.at(column));
        if (header->isSectionHidden(column)) {
            hidden.append(m_fittedHeaders.at(column));
        }
    }
    m_config->setColumnLayout(m_fittedFormatName, order, hidden);
}

// The header's context menu: a check box per column, in the order shown, to hide or show it.
// Hidden columns still count for filters, highlights and searches; the line pane and Copy still
// give the whole line. The last column shown cannot be hidden.
void ColumnLayoutKeeper::showColumnsMenu(const QPoint &position)
{
    QHeaderView *header = m_view->header();
    const QAbstractItemModel *model = m_view->model();
    if (!model || header->count() == 0) {
        return;
    }
    QMenu menu(m_view->window());
    menu.setObjectName(QStringLiteral("columnsMenu"));
    const bool lastShown = header->count() - header->hiddenSectionCount() <= 1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        QAction *action = menu.addAction(model->headerData(column, Qt::Horizontal)
                                             .toString()
                                             .replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        action->setEnabled(header->isSectionHidden(column) || !lastShown);
        connect(action, &QAction::toggled, this, [this, header, column](bool shown) {
            if (!shown && header->count() - header->hiddenSectionCount() <= 1) {
                return;
            }
            header->setSectionHidden(column, !shown);
            if (shown && header->sectionSize(column) == 0) {
                m_view->resizeColumnToContents(column);
            }
            saveColumnLayout();
        });
    }
    menu.exec(header->mapToGlobal(position));
}

// Notes a width the user gave a column, which fitting the columns again keeps and which is saved
// for the next time. The unnamed default format has a single column, which stretches, so it has
// no widths to keep. The header also resizes sections by itself: the
// stretching last one, and any while it takes in the columns of another format or parser, which
// it shows before the table has been fitted to them.
void ColumnLayoutKeeper::onSectionResized(int column, int oldWidth, int newWidth)
{
    Q_UNUSED(oldWidth)
    const QAbstractItemModel *model = m_view->model();
    // A column hidden has no width, and gets its own back when shown.
    if (m_view->header()->isSectionHidden(column)) {
        return;
    }
    if (m_fittingColumns || !model || column + 1 >= m_fittedHeaders.size() ||
        model->columnCount() != m_fittedHeaders.size() ||
        model->headerData(column, Qt::Horizontal).toString() != m_fittedHeaders.at(column) ||
        m_formatName() != m_fittedFormatName) {
        return;
    }
    m_columnWidths.insert(m_fittedHeaders.at(column), newWidth);
    m_unsavedWidthsFormatName = m_fittedFormatName;
    m_saveWidthsTimer->start();
}

void ColumnLayoutKeeper::saveWidths()
{
    m_saveWidthsTimer->stop();
    if (m_unsavedWidthsFormatName.isEmpty()) {
        return;
    }
    m_config->setColumnWidths(m_unsavedWidthsFormatName, m_columnWidths);
    m_unsavedWidthsFormatName.clear();
}
