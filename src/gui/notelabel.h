// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

/**
 * A one-line note (an error, how a find went) that takes the width its layout gives it and never
 * asks for more, so that no note widens the window past the screen: a note longer than its room
 * is cut at its end with an ellipsis, and its whole text is the tool tip. text() and the
 * accessible name stay the whole note. Plain text only: a path with angle brackets is shown as
 * it is.
 *
 * The main window places several in its status bar; the find bar has one. No signals.
 */
class NoteLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NoteLabel(QWidget *parent = nullptr);

    // Shows text, whole in the tool tip; an empty text clears both.
    void setNote(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};
