// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/thinplaintextedit.h"

#include <QFontMetrics>

ThinPlainTextEdit::ThinPlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{}

QSize ThinPlainTextEdit::sizeHint() const
{
    // Keeps the base class's width; the height is three font lines, e.g. 48 pixels where a line is
    // 16.
    return {QPlainTextEdit::sizeHint().width(), 3 * QFontMetrics(font()).height()};
}
