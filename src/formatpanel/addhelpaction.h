// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;
class QLineEdit;
class QString;

// Adds a help button at the end of a line edit that shows helpText as a tool tip at the mouse
// pointer; the action has no text, and the button is named "Help" for screen readers. The action
// is a Qt child of the line edit; it is returned for the caller's use.
QAction *addHelpAction(QLineEdit *lineEdit, const QString &helpText);
