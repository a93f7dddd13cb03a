// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/addhelpaction.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QLineEdit>
#include <QToolTip>

QAction *addHelpAction(QLineEdit *lineEdit, const QString &helpText)
{
    auto *action =
        new QAction(QIcon::fromTheme(QStringLiteral("help-contents")), QString(), lineEdit);
    QObject::connect(action, &QAction::triggered, action,
                     [helpText]() { QToolTip::showText(QCursor::pos(), helpText); });
    lineEdit->addAction(action, QLineEdit::TrailingPosition);
    return action;
}
