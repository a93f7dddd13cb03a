// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMetaObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Config;
class LogFormat;
class LogFormatStore;
class LogFormatWidget;
class MainController;
class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QTimer;

namespace Ui
{
class MainWindow;
}

/**
 * The program's one window: the open log as a table, the current line in full below it, a tool
 * bar (Open with the recent files, Auto scroll, the format panel switch, About), the log format
 * panel in a dock and a status bar that says why a path opened cannot be shown, how far reading,
 * filtering or a search got, and how many lines are shown of how many. Escape stops a search.
 *
 * A change of the filters keeps the user's place: the selection and the current row stay on the
 * same lines while they are shown, and are taken up again as the filters find them shown.
 *
 * Owns the MainController and the panel; the config and the store are not owned and outlive the
 * window. The table shows the controller's filter proxy, so its rows are converted through the
 * proxy before they reach the controller, which deals in lines of the log only.
 *
 * Keeps its geometry, the place of its dock and, per log format, the column widths the user set
 * in the settings file, and opens as it was closed, on a screen that is there.
 */
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(Config *config, LogFormatStore *logFormatStore, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens a log file, or standard input for "-".
    void loadLog(const QString &path);
    // Opens a log file with its rotated predecessors, as one log.
    void loadLogWithRotated(const QString &path);
    void setLogFormat(LogFormat *logFormat);

    // Where the window opens the first time on a screen with this available area: about two
    // thirds of it, no smaller than 800 × 600 where it has room, in its middle.
    static QRect defaultGeometry(const QRect &availableGeometry);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void retranslateUi();
    void openLog(const QString &path, bool withRotated);
    void showOpenProblem(const QString &path);
    void onSelectionChanged();
    void updateCopyAction();
    void onCurrentRowChanged(std::optional<int> currentRow);
    void selectOnly(const QModelIndex &viewIndex);
    void showLine(int row);
    void copySelectedLines();
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onModelAboutToBeReset();
    void onModelReset();
    void restoreSelection(int first, int last);
    void finishRestoring();
    void showLineCount();
    void showScanProgress();
    void fitColumnsToNewHeaders();
    void restoreWindowGeometry();
    void onSectionResized(int column, int oldWidth, int newWidth);
    void saveColumnWidths();
    void fillRecentLogsMenu();
    void showOpenLogDialog();
    void showOpenWithRotatedDialog();
    void showAboutDialog();
    void showReadProgress(qint64 done, qint64 total);

    // Declared in this order so that the panel goes first, then the widget tree, then the
    // controller, and the Qt children last.
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<LogFormatWidget> m_logFormatWidget;
    QAction *m_copyAction;
    QMenu *m_recentLogsMenu;
    // In the Open button's menu.
    QAction *m_openWithRotatedAction;
    // In the status bar: why the log last opened cannot be shown, hidden when it can.
    QLabel *m_openProblemLabel;
    // In the status bar while a log is read at length.
    QLabel *m_readProgress;
    // In the status bar while the filters or a search run in the background.
    QLabel *m_scanProgress;
    // In the status bar while a log is open: the lines shown, of all lines.
    QLabel *m_lineCount;
    // Stops a search (Escape); enabled while one runs.
    QAction *m_stopSearchAction;
    // Made on the models and the selection model that the next loadLog replaces.
    std::vector<QMetaObject::Connection> m_modelConnections;
    // The search's progress: rows tested in order and rows to test, 0 and 0 when none runs.
    std::pair<qint64, qint64> m_searchProgress{0, 0};
    // The filters' progress: rows decided and rows of the log.
    std::pair<qint64, qint64> m_filterProgress{0, 0};
    // The user's place across a reset of the table, taken up again as the filters show its
    // lines: the selected lines as ranges of log rows. m_restoring: until the filters decided
    // about the current line (its neighbour is taken when they hide it).
    std::vector<std::pair<int, int>> m_keptSelection;
    bool m_restoring = false;
    bool m_selecting = false;
    // The column titles the table's column widths were last fitted to, and the format then.
    QStringList m_fittedHeaders;
    QString m_fittedFormatName;
    bool m_fittingColumns = false;
    // The widths of the fitted format's columns as the user set them, waiting to be saved.
    QHash<QString, int> m_columnWidths;
    QString m_unsavedWidthsFormatName;
    QTimer *m_saveWidthsTimer;
};
