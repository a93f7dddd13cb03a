// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/conditionlineedit.h"

#include "formatpanel/addhelpaction.h"
#include "formatpanel/conditionlineeditchecker.h"

// The checker is made with this edit and owned by it, for as long as the edit lives.
ConditionLineEdit::ConditionLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_checker(std::make_unique<ConditionLineEditChecker>(this))
{
    // The help button shows helpText at the pointer when clicked.
    addHelpAction(this, helpText());
}

ConditionLineEdit::~ConditionLineEdit() = default;

// The format is kept by the checker; the edit only passes it through, both ways.
LogFormat *ConditionLineEdit::logFormat() const
{
    return m_checker->logFormat();
}

void ConditionLineEdit::setLogFormat(LogFormat *logFormat)
{
    m_checker->setLogFormat(logFormat);
}

QString ConditionLineEdit::helpText()
{
    // Rich text, translated; shown as a tool tip by the help button, so the markup is rendered
    // there.
    return tr("<html>The syntax for a condition is:\n\n"
              "<pre>[COLUMN] [OPERATOR] [CRITERIA]</pre>\n\n"
              "<p><b>COLUMN</b>: The name of a column defined in the log parser.</p>"
              "<p><b>OPERATOR</b>: One of:<ul>"
              "  <li>= or ==: exact match</li>"
              "  <li>contains: the cell must contain the \"criteria\" string</li>"
              "  <li>~: the cell must match the \"criteria\" regular expression</li>"
              "</ul></p>"
              "<p><b>CRITERIA</b>: The string to match. If it contains spaces, surround it with "
              "<b>\"</b>. To use a literal <b>\"</b>, escape it by prefixing it with another "
              "<b>\"</b>.</p></html>");
}
