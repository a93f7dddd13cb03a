// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary condition texts to the tokenizer and the parser. The tokens must read back
// from their quoted form, and the parser must agree with the tokens: the column it names, the
// operator it builds and the criteria it keeps.
#include "formats/condition.h"
#include "formats/conditionio.h"
#include "scan/conditionmatcher.h"

#include "fuzzsupport.h"

#include <QRegularExpression>

using FuzzSupport::fail;

namespace
{

// A token written so that the tokenizer reads it back whole: every quote doubled, the rest in
// one quoted part. Leading quotes stay outside the quoted part, because an opening quote
// followed by a quote would read as one literal quote.
QString quoted(const QString &token)
{
    const QChar quote = QLatin1Char('"');
    int leading = 0;
    while (leading < token.size() && token.at(leading) == quote)
        ++leading;
    QString rest = token.mid(leading);
    QString text = QString(leading * 2, quote);
    if (!rest.isEmpty())
        text += quote + rest.replace(quote, QStringLiteral("\"\"")) + quote;
    return text;
}

// What the parser must make of three tokens against columns.
void checkParse(const QString &text, const std::optional<QStringList> &tokens,
                const QHash<QString, int> &columns)
{
    const ConditionIO::ParseResult result = ConditionIO::parse(text, columns);
    const auto *parsed = std::get_if<Condition>(&result);
    if (!parsed && std::get<QString>(result).isEmpty())
        fail("a failed parse has a message");

    if (!tokens || tokens->size() != 3 || !columns.contains(tokens->at(0))) {
        if (parsed)
            fail("only three tokens starting with a known column parse");
        return;
    }
    const QString &op = tokens->at(1);
    const QString &criteria = tokens->at(2);
    const bool regex = op == QLatin1String("~");
    const bool known = regex || op == QLatin1String("=") || op == QLatin1String("==") ||
                       op == QLatin1String("contains");
    if (!known || (regex && !QRegularExpression(criteria).isValid())) {
        if (parsed)
            fail("an unknown operator or an invalid regex does not parse");
        return;
    }
    if (!parsed)
        fail("a known column, operator and valid criteria parse");

    const Condition &condition = *parsed;
    if (condition.column() != columns.value(tokens->at(0)))
        fail("the condition tests the named column");
    if (condition.criteria() != criteria)
        fail("the condition keeps the criteria");
    ConditionMatcher matcher(condition);
    if (regex) {
        if (condition.kind() != Condition::Kind::RegularExpression)
            fail("~ builds a regex condition on the criteria");
        matcher.matches(text);
    } else if (op == QLatin1String("contains")) {
        if (condition.kind() != Condition::Kind::Contains || !matcher.matches(criteria) ||
            !matcher.matches(QString(text + criteria + text)))
            fail("contains builds a contains condition on the criteria");
    } else {
        if (condition.kind() != Condition::Kind::Exact || !matcher.matches(criteria) ||
            matcher.matches(QString(criteria + QLatin1Char(' '))))
            fail("= and == build an exact condition on the criteria");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));

    const std::optional<QStringList> tokens = ConditionIO::tokenize(text);
    if (tokens) {
        QStringList written;
        for (const QString &token : *tokens) {
            if (token.isEmpty())
                fail("no token is empty");
            written.append(quoted(token));
        }
        if (ConditionIO::tokenize(written.join(QLatin1Char(' '))) != tokens)
            fail("quoted tokens read back as the same tokens");
    }

    static const QHash<QString, int> columns{{QStringLiteral("level"), 0},
                                             {QStringLiteral("msg"), 1}};
    checkParse(text, tokens, columns);
    // A map holding the first token reaches the operator and criteria checks for any text.
    if (tokens && !tokens->isEmpty())
        checkParse(text, tokens, {{tokens->at(0), 7}});
    return 0;
}
