// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

/**
 * Checks the text of a line edit after every change and shows the problem next to the field:
 * a light red background and the message as a tool tip under the field, or neither when the text
 * is acceptable. It never blocks input nor changes the text.
 *
 * A Qt child of its line edit. A disabled field always shows the ordinary look; enabling it
 * checks its text at once.
 */
class LineEditChecker : public QObject
{
public:
    // Takes the text; returns an empty string when it is acceptable, else the message to show.
    using Validator = std::function<QString(const QString &)>;

    // The validator must be callable. Nothing is checked before the text changes.
    LineEditChecker(QLineEdit *lineEdit, Validator validator);
    ~LineEditChecker() override;

    void validate();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_lineEdit;
    Validator m_validator;
};
