// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mainmenubar.h"

#include "ui_mainwindow.h"

#include <QAction>
#include <QMenu>

MainMenuBar::MainMenuBar(const Ui::MainWindow &ui, QAction *panelSwitch, QAction *findHighlight,
                         QWidget *parent)
    : QMenuBar(parent)
    , m_recentLogsMenu(new QMenu(tr("Open &recent"), this))
{
    setObjectName(QStringLiteral("menuBar"));
    m_recentLogsMenu->setObjectName(QStringLiteral("recentLogsSubmenu"));

    QMenu *file = addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    addStandIn(file, ui.openAction);
    file->addAction(ui.openWithRotatedAction);
    file->addMenu(m_recentLogsMenu);
    file->addSeparator();
    file->addAction(ui.saveShownLinesAction);
    file->addSeparator();
    file->addAction(ui.quitAction);

    QMenu *edit = addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(ui.copyAction);
    edit->addSeparator();
    edit->addAction(ui.toggleMarkAction);
    edit->addSeparator();
    edit->addActions({ui.quickFindAction, ui.findNextLineAction, ui.findPreviousLineAction,
                      findHighlight, ui.stopSearchAction});

    QMenu *view = addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addAction(ui.showOnlyMarkedAction);
    view->addSeparator();
    view->addActions({ui.autoScrollAction, ui.fixedWidthFontAction});
    view->addSeparator();
    view->addAction(panelSwitch);

    QMenu *go = addMenu(tr("&Go"));
    go->setObjectName(QStringLiteral("goMenu"));
    go->addAction(ui.goToLineAction);
    go->addSeparator();
    go->addActions({ui.nextMarkAction, ui.previousMarkAction});

    QMenu *help = addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(ui.aboutAction);
}

void MainMenuBar::addStandIn(QMenu *menu, QAction *action)
{
    auto *standIn = new QAction(menu);
    standIn->setObjectName(action->objectName() + QStringLiteral("MenuEntry"));
    const auto follow = [standIn, action] {
        // The menu shows what follows a tab as the entry's shortcut. A shortcut of its own would
        // make the key ambiguous wherever both were active, and then it does nothing.
        const QKeySequence shortcut = action->shortcut();
        standIn->setText(shortcut.isEmpty() ? action->text()
                                            : action->text() + QLatin1Char('\t') +
                                                  shortcut.toString(QKeySequence::NativeText));
        standIn->setIcon(action->icon());
        standIn->setEnabled(action->isEnabled());
        standIn->setVisible(action->isVisible());
    };
    // Copies the state once now, since changed only fires on later changes to the action.
    follow();
    connect(action, &QAction::changed, standIn, follow);
    // Choosing the entry triggers the real action, whose own handlers do the work.
    connect(standIn, &QAction::triggered, action, &QAction::trigger);
    menu->addAction(standIn);
}
