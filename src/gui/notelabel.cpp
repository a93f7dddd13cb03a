// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/notelabel.h"

#include <QPainter>
#include <QStyle>

NoteLabel::NoteLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored: neither the size hint nor the minimum size hint (the whole text) counts in the
    // layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void NoteLabel::setNote(const QString &text)
{
    setText(text);
    setToolTip(text);
}

void NoteLabel::paintEvent(QPaintEvent *event)
{
    const QRect room = contentsRect();
    const QString note = text();
    if (fontMetrics().horizontalAdvance(note) <= room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QString cut = fontMetrics().elidedText(note, Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), cut, foregroundRole());
}
