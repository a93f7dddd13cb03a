// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formatpanel/lineeditchecker.h"

class LogFormat;

/**
 * A LineEditChecker that parses the text as a condition against the columns of a log format
 * and shows the parser's message. Accepts every text until it is given a format.
 *
 * A Qt child of its line edit; the format is not owned.
 */
class ConditionLineEditChecker : public LineEditChecker
{
public:
    explicit ConditionLineEditChecker(QLineEdit *lineEdit);
    ~ConditionLineEditChecker() override;

    LogFormat *logFormat() const { return m_logFormat; }
    // Takes effect with the next change of the text; the shown state stays until then.
    void setLogFormat(LogFormat *logFormat);

private:
    QString conditionError(const QString &text) const;

    LogFormat *m_logFormat = nullptr;
};
