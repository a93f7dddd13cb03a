// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/strongindex.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

/**
 * Asks for the number of a line of the log to go to. The field takes what is typed as it is
 * typed; a note under it says at once what the text will do: a whole number past the last line
 * goes to the last line, and anything that is no line number (0, a sign, an exponent, letters)
 * is refused with the reason, OK disabled. Digits may come with the group separators of the
 * user's language, as the status bar writes the line count.
 *
 * The main window makes one for Go to line and runs it with exec(); it has no signals of its own.
 */
class GoToLineDialog : public QDialog
{
    Q_OBJECT
public:
    // lineCount: the lines of the log (1 or more); currentLine: the line offered first.
    GoToLineDialog(int lineCount, LineNumber currentLine, QWidget *parent = nullptr);

    // The line asked for, 1 or more, or none while the text is no line number. A number past
    // the last line (there may be more lines by now) is as typed, up to the largest int.
    std::optional<LineNumber> line() const;

private:
    // What the dialog tells the user about the text.
    enum class Note
    {
        None,
        NotANumber,
        BeforeFirst,
        PastLast,
    };
    // What the field's text asks for, and the note on it.
    struct Answer
    {
        std::optional<int> line;
        Note note = Note::None;
    };
    Answer answer() const;
    QString noteText(Note note) const;
    void showAnswer();

    int m_lineCount;
    QLineEdit *m_field;
    QLabel *m_note;
    QDialogButtonBox *m_buttons;
};
