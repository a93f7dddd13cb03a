// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/gotolinedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// m_lineCount is kept at 1 or more so the label's range and the clamp below always have a valid
// upper bound: a log of 0 lines reads "1 to 1".
GoToLineDialog::GoToLineDialog(int lineCount, LineNumber currentLine, QWidget *parent)
    : QDialog(parent)
    , m_lineCount(std::max(1, lineCount))
    , m_field(new QLineEdit(this))
    , m_note(new QLabel(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("goToLineDialog"));
    setWindowTitle(tr("Go to line"));
    auto *label = new QLabel(tr("&Line number (1 to %L1):").arg(m_lineCount), this);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("lineNumberField"));
    m_field->setText(QString::number(std::clamp(currentLine.value(), 1, m_lineCount)));
    m_field->selectAll();
    m_note->setObjectName(QStringLiteral("lineNumberNote"));
    // Room for the longest note from the start: the dialog keeps its size as notes come and go.
    int widest = 0;
    for (const Note note : {Note::NotANumber, Note::BeforeFirst, Note::PastLast}) {
        widest = std::max(widest, m_note->fontMetrics().horizontalAdvance(noteText(note)));
    }
    m_note->setMinimumSize(widest, m_note->fontMetrics().height());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_note);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textChanged, this, &GoToLineDialog::showAnswer);
    // Run once by hand so the note and OK match the first text before any edit.
    showAnswer();
}

std::optional<LineNumber> GoToLineDialog::line() const
{
    const std::optional<int> line = answer().line;
    return line ? std::optional<LineNumber>(LineNumber(*line)) : std::nullopt;
}

GoToLineDialog::Answer GoToLineDialog::answer() const
{
    const QString text = m_field->text().trimmed();
    // Empty text answers no line and gives no note, so OK is disabled without a complaint.
    if (text.isEmpty()) {
        return {};
    }
    // The number as asked (past the last line, a line may have come meanwhile), as an int.
    const auto lineAnswer = [this](qulonglong number) {
        // Capped to int: 3000000000 becomes 2147483647, which is past any m_lineCount and so gets
        // PastLast.
        const int line = int(std::min<qulonglong>(number, std::numeric_limits<int>::max()));
        return Answer{line, line > m_lineCount ? Note::PastLast : Note::None};
    };
    // Plain digits, as many as typed: too many for the type is far past the last line.
    const QString digits = text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    const bool plain =
        !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    if (plain) {
        bool fits = false;
        const qulonglong number = digits.toULongLong(&fits);
        // Every run of zeros, such as "0" or "000", fits and is 0, so it is refused as before the
        // first line.
        if (fits && number == 0) {
            return {std::nullopt, Note::BeforeFirst};
        }
        // Digits that overflow qulonglong count as its maximum, which the cap then brings to the
        // largest int, still PastLast.
        return lineAnswer(fits ? number : std::numeric_limits<qulonglong>::max());
    }
    // Else a number as the user's language writes it: a sign, digits grouped ("1,234"; "1.234"
    // in German).
    bool isNumber = false;
    // QLocale() is the default locale, so "1,234" reads as 1234 where the comma groups digits;
    // letters make it fail.
    const qlonglong number = QLocale().toLongLong(text, &isNumber);
    if (!isNumber) {
        return {std::nullopt, Note::NotANumber};
    }
    // Zero and every negative number, such as "-5", land here.
    if (number < 1) {
        return {std::nullopt, Note::BeforeFirst};
    }
    return lineAnswer(qulonglong(number));
}

QString GoToLineDialog::noteText(Note note) const
{
    switch (note) {
    case Note::None:
        // None has no text and falls through to the empty string, which clears the note.
        break;
    case Note::NotANumber:
        return tr("Not a line number: type digits only");
    case Note::BeforeFirst:
        return tr("Line numbers start at 1");
    case Note::PastLast:
        return tr("Past the last line: goes to line %L1").arg(m_lineCount);
    }
    return QString();
}

void GoToLineDialog::showAnswer()
{
    const Answer shown = answer();
    m_note->setText(noteText(shown.note));
    // OK follows only whether a line was found, so a PastLast answer still lets the user accept.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(shown.line.has_value());
}
