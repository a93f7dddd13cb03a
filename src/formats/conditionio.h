// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/condition.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

/**
 * The condition language: "COLUMN OPERATOR CRITERIA", where OPERATOR is "=", "==", "contains"
 * or "~" (regular expression). Tokens are separated by white space; double quotes protect white
 * space and a doubled double quote stands for one literal double quote, inside quotes or not.
 *
 * Parsing has no side effects and never logs: a text that does not parse gives a user-visible
 * message, translated in the context "ConditionIO".
 */
class ConditionIO
{
    Q_DECLARE_TR_FUNCTIONS(ConditionIO)

public:
    // Either the parsed condition or the message explaining why the text does not parse.
    using ParseResult = std::variant<Condition, QString>;

    // The tokens of text, or nothing when a quote is left open. The list may be empty; no
    // token in it is empty.
    static std::optional<QStringList> tokenize(const QString &text);

    // Parses text against a format's column map (column name → column index).
    static ParseResult parse(const QString &text, const QHash<QString, int> &columnMap);
};
