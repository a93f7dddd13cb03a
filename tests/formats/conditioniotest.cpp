// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/conditionio.h"

#include "testsupport.h"

#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

namespace
{

using TestSupport::words;

// Parse looks up the first token in this map, so "level" becomes column 1 and "msg" column 2. The
// lookup is case-sensitive: "Level" is not found.
const QHash<QString, int> Columns{{QStringLiteral("level"), 1}, {QStringLiteral("msg"), 2}};

// The kinds are kept as plain ints so they can travel through QTest data columns of type int.
// parsesConditions casts them back to Condition::Kind.
constexpr int Exact = int(Condition::Kind::Exact);
constexpr int Contains = int(Condition::Kind::Contains);
constexpr int RegEx = int(Condition::Kind::RegularExpression);

} // namespace

// Tests ConditionIO::tokenize on its own, then ConditionIO::parse, which turns "column operator
// criteria" text into a Condition or an error message.
class ConditionIOTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenize_data();
    void tokenize();
    void parsesConditions_data();
    void parsesConditions();
    void reportsErrors_data();
    void reportsErrors();
    void regexMessageCarriesEngineText();
    void emptyColumnMapRejectsEveryColumn();
    void messagesAreTranslated();
};

// Each row gives an input, whether tokenize must return a value, and the tokens it must give. Any
// white space, Unicode spaces included, separates tokens. Double quotes group text and may sit in
// the middle of a token. A doubled quote gives one literal quote, inside or outside quotes. A
// backslash is an ordinary character.
void ConditionIOTest::tokenize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("three words") << QStringLiteral("level = ERROR") << true
                                 << words({"level", "=", "ERROR"});
    QTest::newRow("runs, leading and trailing white space")
        << QStringLiteral("  level   =\tERROR  ") << true << words({"level", "=", "ERROR"});
    QTest::newRow("tabs and line feeds separate")
        << QStringLiteral("level\t=\nERROR\r\n") << true << words({"level", "=", "ERROR"});
    QTest::newRow("other Unicode spaces separate")
        << QStringLiteral("level\u2003=\u00a0ERROR") << true << words({"level", "=", "ERROR"});
    QTest::newRow("quotes protect white space") << QStringLiteral("msg contains \"disk full\"")
                                                << true << words({"msg", "contains", "disk full"});
    QTest::newRow("quoted part inside a token")
        << QStringLiteral("ab\"c d\"e") << true << words({"abc de"});
    // Outside quotes, the two quotes in a""b give one quote character, so the result is the single
    // token a"b.
    QTest::newRow("doubled quote outside quotes")
        << QStringLiteral("a\"\"b") << true << words({"a\"b"});
    QTest::newRow("doubled quote inside quotes")
        << QStringLiteral("\"say \"\"hi\"\"\"") << true << words({"say \"hi\""});
    // The pair after "=" is read as one escaped quote, not as an empty quoted string. So the third
    // token is a single quote character, and no token is ever empty.
    QTest::newRow("two quotes are one literal quote, never an empty token")
        << QStringLiteral("msg = \"\"") << true << words({"msg", "=", "\""});
    QTest::newRow("backslash is kept")
        << QStringLiteral("a\\ b\\c") << true << words({"a\\", "b\\c"});
    // The backslash stays a plain character, so the quote after it opens a quoted part. That part
    // never closes, so the text is incomplete.
    QTest::newRow("backslash does not escape a quote")
        << QStringLiteral("a \\\"b") << false << QStringList();
    QTest::newRow("empty") << QString() << true << QStringList();
    QTest::newRow("only spaces") << QStringLiteral("   ") << true << QStringList();
    QTest::newRow("open quote") << QStringLiteral("msg = \"open") << false << QStringList();
    QTest::newRow("lone quote") << QStringLiteral("\"") << false << QStringList();
    // The first two quotes make one literal quote; the third opens a quoted part that is never
    // closed.
    QTest::newRow("open quote after a doubled one")
        << QStringLiteral("\"\"\"") << false << QStringList();
}

// The token list is only dereferenced when a result is expected, so an incomplete row checks
// nothing beyond the missing value.
void ConditionIOTest::tokenize()
{
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QFETCH(QStringList, tokens);

    const std::optional<QStringList> result = ConditionIO::tokenize(text);
    QCOMPARE(result.has_value(), complete);
    if (complete)
        QCOMPARE(*result, tokens);
}

// For each text, the row gives the expected kind, the column index from Columns, and the criteria
// after quote handling. Both "=" and "==" give Exact, "contains" gives Contains, and "~" gives
// RegularExpression.
void ConditionIOTest::parsesConditions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("criteria");

    QTest::newRow("=") << QStringLiteral("level = ERROR") << int(Exact) << 1
                       << QStringLiteral("ERROR");
    QTest::newRow("==") << QStringLiteral("level == ERROR") << int(Exact) << 1
                        << QStringLiteral("ERROR");
    QTest::newRow("contains") << QStringLiteral("msg contains \"disk full\"") << int(Contains) << 2
                              << QStringLiteral("disk full");
    QTest::newRow("~") << QStringLiteral("msg ~ ^Start.*done$") << int(RegEx) << 2
                       << QStringLiteral("^Start.*done$");
    QTest::newRow("criteria of one quote")
        << QStringLiteral("msg = \"\"") << int(Exact) << 2 << QStringLiteral("\"");
    QTest::newRow("escaped quotes") << QStringLiteral("msg = \"say \"\"hi\"\"\"") << int(Exact) << 2
                                    << QStringLiteral("say \"hi\"");
    QTest::newRow("quoted part in criteria")
        << QStringLiteral("msg = ab\"c d\"e") << int(Exact) << 2 << QStringLiteral("abc de");
    // The tokenizer keeps backslashes, so the criteria stays \d+ exactly as written.
    QTest::newRow("backslash reaches the regex engine")
        << QStringLiteral("msg ~ \\d+") << int(RegEx) << 2 << QStringLiteral("\\d+");
}

// Parses each row, checks the three parts of the resulting Condition, then checks its equality
// operators against conditions built by hand.
void ConditionIOTest::parsesConditions()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(QString, criteria);

    const ConditionIO::ParseResult result = ConditionIO::parse(text, Columns);
    // get_if yields null when parse returned an error string instead. QFAIL then shows that string
    // and ends the row.
    const auto *condition = std::get_if<Condition>(&result);
    if (!condition)
        QFAIL(qPrintable(std::get<QString>(result)));
    QCOMPARE(condition->column(), column);
    QCOMPARE(int(condition->kind()), kind);
    QCOMPARE(condition->criteria(), criteria);
    // Equal to the condition made of its parts, and to none that differs in one of them.
    const Condition same(column, Condition::Kind(kind), criteria);
    QVERIFY(*condition == same);
    QVERIFY(*condition != Condition(column + 1, Condition::Kind(kind), criteria));
    // Adding one to the kind value and wrapping modulo 3 gives a different kind in every row; for
    // example, 2 wraps to 0.
    QVERIFY(*condition != Condition(column, Condition::Kind((kind + 1) % 3), criteria));
    QVERIFY(*condition != Condition(column, Condition::Kind(kind), criteria + QLatin1Char('x')));
}

// Each row gives an input and the exact error text. The rows show the order of checks: tokenizing,
// then the count of three tokens, then the column name, then the operator, and last the regex.
void ConditionIOTest::reportsErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("open quote") << QStringLiteral("msg = \"open")
                                << QStringLiteral("Failed to parse 'msg = \"open'");
    QTest::newRow("empty") << QString() << QStringLiteral("Expected 3 tokens in ''");
    // The message quotes the original text, spaces included, rather than the empty token list.
    QTest::newRow("only spaces keep their spaces")
        << QStringLiteral("  ") << QStringLiteral("Expected 3 tokens in '  '");
    QTest::newRow("two tokens") << QStringLiteral("msg contains")
                                << QStringLiteral("Expected 3 tokens in 'msg contains'");
    QTest::newRow("four tokens") << QStringLiteral("msg contains a b")
                                 << QStringLiteral("Expected 3 tokens in 'msg contains a b'");
    QTest::newRow("column names are case-sensitive")
        << QStringLiteral("Level = ERROR") << QStringLiteral("No column named 'Level'");
    QTest::newRow("column is checked before the operator")
        << QStringLiteral("foo ?? x") << QStringLiteral("No column named 'foo'");
    // Only "=", "==", "contains" and "~" appear among the accepted operators; look-alikes such as
    // "!=" and "=~" are rejected with their own text.
    QTest::newRow("!=") << QStringLiteral("level != x") << QStringLiteral("Invalid operator '!='");
    QTest::newRow("=~") << QStringLiteral("level =~ x") << QStringLiteral("Invalid operator '=~'");
    QTest::newRow("operators are case-sensitive")
        << QStringLiteral("level CONTAINS x") << QStringLiteral("Invalid operator 'CONTAINS'");
    QTest::newRow("Contains") << QStringLiteral("level Contains x")
                              << QStringLiteral("Invalid operator 'Contains'");
    // A marker-like text in the criteria must not be filled in by the second argument.
    QTest::newRow("invalid regex with a marker in it")
        << QStringLiteral("msg ~ \"(%2\"")
        << (QStringLiteral("'(%2' is not a valid regex: ") +
            QRegularExpression(QStringLiteral("(%2")).errorString());
}

// Every row must produce the error alternative, and its text must match exactly.
void ConditionIOTest::reportsErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    const ConditionIO::ParseResult result = ConditionIO::parse(text, Columns);
    QVERIFY(std::holds_alternative<QString>(result));
    QCOMPARE(std::get<QString>(result), message);
}

// Builds the expected text from QRegularExpression's own error string, so the test holds whatever
// wording the engine uses.
void ConditionIOTest::regexMessageCarriesEngineText()
{
    const ConditionIO::ParseResult result =
        ConditionIO::parse(QStringLiteral("msg ~ \"(\""), Columns);
    QVERIFY(std::holds_alternative<QString>(result));
    const QString engineText = QRegularExpression(QStringLiteral("(")).errorString();
    // A non-empty engine text makes sure the comparison really checks the appended part and not
    // just the prefix.
    QVERIFY(!engineText.isEmpty());
    QCOMPARE(std::get<QString>(result), QStringLiteral("'(' is not a valid regex: ") + engineText);
}

// With no columns at all, even names that Columns knows are rejected. Only the message prefix is
// checked.
void ConditionIOTest::emptyColumnMapRejectsEveryColumn()
{
    for (const QString &text : {QStringLiteral("level = ERROR"), QStringLiteral("msg ~ x")}) {
        // The braces pass an empty column map.
        const ConditionIO::ParseResult result = ConditionIO::parse(text, {});
        QVERIFY(std::holds_alternative<QString>(result));
        QVERIFY(std::get<QString>(result).startsWith(QStringLiteral("No column named '")));
    }
}

// MarkingTranslator is set up for the "ConditionIO" context, and every expected message starts
// with "[tr] ". So each kind of message must be looked up for translation in that context.
void ConditionIOTest::messagesAreTranslated()
{
    TestSupport::MarkingTranslator translator("ConditionIO");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const auto message = [](const QString &text) {
        return std::get<QString>(ConditionIO::parse(text, Columns));
    };
    // A lone quote fails tokenizing, the first of the checks.
    QCOMPARE(message(QStringLiteral("\"")), QStringLiteral("[tr] Failed to parse '\"'"));
    QCOMPARE(message(QStringLiteral("a")), QStringLiteral("[tr] Expected 3 tokens in 'a'"));
    QCOMPARE(message(QStringLiteral("x = y")), QStringLiteral("[tr] No column named 'x'"));
    // Only the translated prefix is compared, because the engine text after it is not checked
    // here.
    QVERIFY(message(QStringLiteral("msg ~ ("))
                .startsWith(QStringLiteral("[tr] '(' is not a valid regex: ")));
    QCOMPARE(message(QStringLiteral("msg is y")), QStringLiteral("[tr] Invalid operator 'is'"));
    QCoreApplication::removeTranslator(&translator);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication without a GUI, which the translator installation
// relies on.
QTEST_GUILESS_MAIN(ConditionIOTest)
#include "conditioniotest.moc"
