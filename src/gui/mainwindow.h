// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/strongindex.h"

#include <QMainWindow>
#include <QMetaObject>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ColumnLayoutKeeper;
class Config;
class LogFormat;
class LogFormatStore;
class LogFormatWidget;
class MainController;
class PlaceKeeper;
class StatusBarReporter;
class QMenu;
class QProgressDialog;
class ShownLinesSaver;
struct SearchResponse;

namespace Ui
{
class MainWindow;
}

/**
 * The program's one window: the open log as a table, the current line in full below it, a menu
 * bar with every action (MainMenuBar), a tool bar with the common ones (Open with the recent
 * files, Auto scroll, the format panel switch, the font switch, About), the log format panel in
 * a dock and a status bar that says why a path opened cannot be shown, how far reading,
 * filtering or a search got, and how many lines are shown of how many (StatusBarReporter). Escape
 * stops a search. A find bar below the table (Ctrl+Shift+F, or "/" in the table) finds text in the
 * shown lines. Shift+F10 and the Menu key open the table's context menu at the current line.
 *
 * A change of the filters keeps the user's place (PlaceKeeper): the selection and the current row
 * stay on the same lines while they are shown, and are taken up again as the filters find them
 * shown. Per log format, the column widths, order and hidden columns the user set are kept
 * (ColumnLayoutKeeper).
 *
 * Owns the MainController, the panel, the keepers and the reporter; the config and the store are
 * not owned and outlive the window. The table shows the controller's filter proxy, so its rows are
 * converted through the proxy before they reach the controller, which deals in lines of the log
 * only.
 *
 * Keeps its geometry and the place of its dock in the settings file, and opens as it was closed,
 * on a screen that is there.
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
    // Says in the status bar that the command line asked for a format the store does not have,
    // until another log is opened or the user chooses a format.
    void reportUnknownLogFormat(const QString &name);
    // Makes a line of the log (1-based, as numbered in the file) current, or the shown line
    // nearest to it while filters hide it; a number past either end goes to that end. Returns
    // whether a line became current (not when no line is shown).
    bool goToLine(LineNumber line);
    // Writes the lines the table shows to path, each as in the log, in the background with a
    // progress dialog that can cancel; the status bar tells how it ended.
    void saveShownLines(const QString &path);

    // Where the window opens the first time on a screen with this available area: about two
    // thirds of it, no smaller than 800 × 600 where it has room, in its middle.
    static QRect defaultGeometry(const QRect &availableGeometry);
    // The font the log is shown in while the fixed-width font is switched on: the desktop's
    // fixed-width font, or the font configuration's "monospace" where the desktop's is none,
    // judged by whether the characters of a log all take one width in it.
    static QFont fixedWidthFont(const QFont &desktopFont);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openLog(const QString &path, bool withRotated);
    void updateCopyAction();
    void onCurrentRowChanged(std::optional<int> currentRow);
    void showLine(int row);
    void copySelectedLines();
    void restoreWindowGeometry();
    void fillRecentLogsMenu();
    void addRecentLogs(QMenu *menu);
    void showOpenLogDialog();
    void showOpenWithRotatedDialog();
    void showAboutDialog();
    void applyFont();
    // The quick find: the next (forward) or previous shown line that the find bar's text
    // matches, from the current line on, with wrap-around.
    void find(bool forward);
    void markFound();
    void showFindResult(const SearchResponse &response);
    void setUpLineActions();
    void toggleMarks();
    void goToMark(bool forward);
    // Makes a line of the log current and the only selected one, or the shown line nearest to it.
    bool goToLogRow(RecordRow row);
    void showGoToLineDialog();
    void showSaveShownLinesDialog();

    // Declared in this order so that the panel goes first, then the widget tree, then the
    // controller, and the Qt children last.
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<LogFormatWidget> m_logFormatWidget;
    // Gone before the widgets, which are Qt children: the table's header lays out its sections
    // as the base class's destructor hides it.
    std::unique_ptr<PlaceKeeper> m_placeKeeper;
    std::unique_ptr<ColumnLayoutKeeper> m_columnLayoutKeeper;
    std::unique_ptr<StatusBarReporter> m_statusBarReporter;
    QMenu *m_recentLogsMenu;
    // The save running, and its progress; null when none runs.
    std::unique_ptr<ShownLinesSaver> m_saver;
    QProgressDialog *m_saveProgress = nullptr;
    // Made on the models and the selection model that the next loadLog replaces.
    std::vector<QMetaObject::Connection> m_modelConnections;
};
