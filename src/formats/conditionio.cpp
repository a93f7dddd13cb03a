// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/conditionio.h"

#include <QRegularExpression>

// Turns condition text into a Condition in two steps. tokenize walks the characters once and
// tracks whether it is inside quotes. parse then needs exactly three tokens, looks the column name
// up in the map, maps the operator to a Kind and checks a regular expression. Each failure returns
// a translated message instead of a condition.
std::optional<QStringList> ConditionIO::tokenize(const QString &text)
{
    const QChar quote = QLatin1Char('"');
    QStringList tokens;
    QString current;
    bool quoted = false;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        // A doubled quote is one literal quote, inside a quoted part or not.
        const bool doubledQuote = c == quote && i + 1 < length && text.at(i + 1) == quote;
        if (doubledQuote) {
            current.append(quote);
            ++i;
        } else if (c == quote) {
            quoted = !quoted;
        } else if (quoted || !c.isSpace()) {
            current.append(c);
        } else if (!current.isEmpty()) {
            tokens.append(current);
            current.clear();
        }
    }
    // An unbalanced quote rejects the whole text, even when tokens were already collected.
    if (quoted)
        return std::nullopt;
    if (!current.isEmpty())
        tokens.append(current);
    return tokens;
}

ConditionIO::ParseResult ConditionIO::parse(const QString &text,
                                            const QHash<QString, int> &columnMap)
{
    const std::optional<QStringList> tokens = tokenize(text);
    if (!tokens)
        return tr("Failed to parse '%1'").arg(text);
    // For example, level = "a b" gives three tokens, while level = a b gives four and fails.
    if (tokens->size() != 3)
        return tr("Expected 3 tokens in '%1'").arg(text);

    const QString &columnName = tokens->at(0);
    const QString &op = tokens->at(1);
    const QString &criteria = tokens->at(2);

    const auto column = columnMap.constFind(columnName);
    if (column == columnMap.constEnd())
        return tr("No column named '%1'").arg(columnName);

    // Operators are compared exactly, so CONTAINS is reported as an invalid operator. A bad column
    // is reported before a bad operator.
    if (op == QLatin1String("=") || op == QLatin1String("=="))
        return Condition(column.value(), Condition::Kind::Exact, criteria);
    if (op == QLatin1String("contains"))
        return Condition(column.value(), Condition::Kind::Contains, criteria);
    if (op == QLatin1String("~")) {
        // Compiled only to check the pattern; the Condition keeps just the pattern text.
        const QRegularExpression expression(criteria);
        if (!expression.isValid())
            return tr("'%1' is not a valid regex: %2").arg(criteria, expression.errorString());
        return Condition(column.value(), Condition::Kind::RegularExpression, criteria);
    }
    return tr("Invalid operator '%1'").arg(op);
}
