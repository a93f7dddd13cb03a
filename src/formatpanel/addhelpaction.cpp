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
    // The button shows the icon only; the text names it for screen readers.
    auto *action = new QAction(QIcon::fromTheme(QStringLiteral("help-contents")),
                               QCoreApplication::translate("LineEditHelp", "Help"), lineEdit);
    QObject::connect(action, &QAction::triggered, action,
                     [helpText]() { QToolTip::showText(QCursor::pos(), helpText); });
    lineEdit->addAction(action, QLineEdit::TrailingPosition);
    return action;
}
