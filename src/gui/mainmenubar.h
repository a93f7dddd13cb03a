// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

namespace Ui
{
class MainWindow;
}

/**
 * The main window's menu bar: File, Edit, View, Go and Help, which hold every action of the
 * window with its shortcut, so that each can be found by looking and reached from the keyboard
 * (Alt with the underlined letter, or Alt alone and the arrow keys). The actions stay the
 * window's: the tool bar, the table's context menu and the shortcuts use the same ones, and the
 * menus show their state (enabled, checked, the number of lines Copy copies) as it is.
 *
 * An action whose tool button drops down a menu of its own (Open, with the recent files) would
 * show in a menu as a submenu: its menu entry is one that stands in for it, with its text, icon
 * and shortcut, and triggers it. The stand-in's shortcut is only shown; the key stays the
 * action's.
 *
 * The window makes it and owns it, as its menu bar; it fills the recent files submenu
 * (recentLogsMenu()) as that is about to show.
 */
class MainMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    // panelSwitch shows and hides the format panel; findHighlight finds the next line of the
    // panel's current highlight.
    MainMenuBar(const Ui::MainWindow &ui, QAction *panelSwitch, QAction *findHighlight,
                QWidget *parent);

    // File › Open recent: empty until it is about to show.
    QMenu *recentLogsMenu() const { return m_recentLogsMenu; }

private:
    void addStandIn(QMenu *menu, QAction *action);

    QMenu *m_recentLogsMenu;
};
