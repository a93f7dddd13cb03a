// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

/**
 * The main window's line pane: a plain text edit that asks for a height of three text lines, so
 * that in a splitter the table beside it takes the rest of the space at start.
 */
class ThinPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ThinPlainTextEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
