// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include <memory>

class ConditionLineEditChecker;
class LogFormat;

/**
 * The line edit for a condition ("COLUMN OPERATOR CRITERIA"): it checks the text against the
 * columns of a log format while it is typed, and carries a help button that explains the
 * condition syntax. Owns its checker.
 */
class ConditionLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ConditionLineEdit(QWidget *parent = nullptr);
    ~ConditionLineEdit() override;

    LogFormat *logFormat() const;
    // The format whose columns the text is checked against, or null to accept every text. The
    // shown state changes with the next change of the text.
    void setLogFormat(LogFormat *logFormat);

    // The rich-text description of the condition syntax that the help button shows.
    static QString helpText();

private:
    std::unique_ptr<ConditionLineEditChecker> m_checker;
};
