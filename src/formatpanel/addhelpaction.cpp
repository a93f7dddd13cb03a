// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/addhelpaction.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QLineEdit>
#include <QToolTip>

QAction *addHelpAction(QLineEdit *lineEdit, const QString &helpText)
{
    // No text: the button the field makes for the action would take it as its own tool tip,
    // which a small move of the pointer over the clicked button shows in place of the help.
    auto *action =
        new QAction(QIcon::fromTheme(QStringLiteral("help-contents")), QString(), lineEdit);
    QObject::connect(action, &QAction::triggered, action,
                     [helpText]() { QToolTip::showText(QCursor::pos(), helpText); });
    lineEdit->addAction(action, QLineEdit::TrailingPosition);
    // The button shows the icon only; its name is for screen readers.
    const QList<QWidget *> widgets = action->associatedWidgets();
    for (QWidget *widget : widgets) {
        if (widget != lineEdit) {
            widget->setAccessibleName(QCoreApplication::translate("LineEditHelp", "Help"));
        }
    }
    return action;
}
