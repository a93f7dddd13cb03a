// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class Config;
class LogView;
class QAbstractItemModel;
class QModelIndex;
class QPoint;
class QTimer;

/**
 * The log table's columns as the user laid them out, per log format: the widths the user gave
 * them, their order and the hidden ones, kept by column title in the settings and given back
 * when the table shows that format's columns again. The header's context menu hides and shows
 * columns. Columns the user gave no width are fitted to the lines in view.
 *
 * Owned by the main window, for its table; the view and the config are not owned and outlive
 * it. The format shown is asked for through formatName (the unnamed default keeps nothing). No
 * signals.
 */
class ColumnLayoutKeeper : public QObject
{
    Q_OBJECT
public:
    ColumnLayoutKeeper(LogView *view, Config *config, std::function<QString()> formatName,
                       QObject *parent = nullptr);

    // Fits the columns as model, which the view shows, gets rows with columns the table has not
    // been fitted to (its first rows, a reset); null for none.
    void setModel(const QAbstractItemModel *model);
    // Saves the widths the user set and stops following the model, before another log is shown.
    void forget();
    // Fits the columns the user gave no width to their cells again (in another font).
    void fitWidthsAgain();
    // Saves the widths the user set that wait to be saved (a drag settles first).
    void saveWidths();

private:
    void fitColumnsToNewHeaders();
    void fitColumnWidths();
    void restoreColumnLayout();
    void saveColumnLayout();
    void showColumnsMenu(const QPoint &position);
    void onSectionResized(int column, int oldWidth, int newWidth);

    LogView *m_view;
    Config *m_config;
    std::function<QString()> m_formatName;
    std::vector<QMetaObject::Connection> m_modelConnections;
    // The column titles the table's column widths were last fitted to, and the format then.
    QStringList m_fittedHeaders;
    QString m_fittedFormatName;
    bool m_fittingColumns = false;
    // The header's sections changed in number since the column layout was last restored.
    bool m_columnLayoutLost = false;
    // The widths of the fitted format's columns as the user set them, waiting to be saved.
    QHash<QString, int> m_columnWidths;
    QString m_unsavedWidthsFormatName;
    QTimer *m_saveWidthsTimer;
};
