// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/conditionlineeditchecker.h"

#include "formats/condition.h"
#include "formats/conditionio.h"
#include "formats/logformat.h"

#include <variant>

// The lambda holds this, so each check the base makes calls conditionError and reads whatever
// format is set at that moment.
ConditionLineEditChecker::ConditionLineEditChecker(QLineEdit *lineEdit)
    : LineEditChecker(lineEdit, [this](const QString &text) { return conditionError(text); })
{}

ConditionLineEditChecker::~ConditionLineEditChecker() = default;

void ConditionLineEditChecker::setLogFormat(LogFormat *logFormat)
{
    m_logFormat = logFormat;
}

QString ConditionLineEditChecker::conditionError(const QString &text) const
{
    // Without a format there are no columns to parse against, so an empty message accepts any
    // text.
    if (!m_logFormat) {
        return {};
    }
    const ConditionIO::ParseResult result = ConditionIO::parse(text, m_logFormat->columnMap());
    // Only the QString alternative of the parse result is a message to show; any other alternative
    // counts as accepted.
    if (const QString *message = std::get_if<QString>(&result)) {
        return *message;
    }
    return {};
}
