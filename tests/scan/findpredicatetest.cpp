// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/findpredicate.h"
#include "textrecords.h"

#include <QRegularExpression>
#include <QTest>

// Each test slot with a _data partner runs once per row of that partner. FindPredicate is tested
// only through the Tester it hands out, or through its expression().
class FindPredicateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsWhatQtFinds_data();
    void findsWhatQtFinds();
    void expressionIsWhatTheTableMarks();
    void findsInTheTextWithoutEscapes_data();
    void findsInTheTextWithoutEscapes();
};

void FindPredicateTest::findsWhatQtFinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("caseSensitive");

    const QString log = QStringLiteral("2026-12-16 09:00:01 ERROR [db] query failed (took 5.2s)");
    // 5006 units, with "Needle", capital N, starting at index 5000.
    const QString longLine = QStringLiteral("x").repeated(5000) + QStringLiteral("Needle");
    QTest::newRow("plain, found anywhere in the line")
        << log << QStringLiteral("[db] q") << false << true;
    // The caseSensitive column is an input, not an expectation. The expected answer comes from
    // QString or QRegularExpression, so here it is false.
    QTest::newRow("plain, case kept, other case")
        << log << QStringLiteral("error") << false << true;
    QTest::newRow("plain, case ignored") << log << QStringLiteral("error") << false << false;
    QTest::newRow("plain, case ignored beyond ASCII")
        << QStringLiteral("Größe ÄNDERT sich") << QStringLiteral("änderT") << false << false;
    QTest::newRow("plain, dot is a dot") << log << QStringLiteral("5.2s") << false << true;
    // Plain text leaves "." literal, so "5x2s" is not found although "5.2s" is.
    QTest::newRow("plain, dot does not stand for any character")
        << log << QStringLiteral("5x2s") << false << true;
    QTest::newRow("plain, special characters are literal")
        << log << QStringLiteral("(took") << false << true;
    // In the C++ literal each "\\\\" is two backslash characters, so the line holds "C:" followed
    // by two backslashes and "logs".
    QTest::newRow("plain, backslashes are literal")
        << QStringLiteral("C:\\\\logs\\\\a.txt") << QStringLiteral("\\\\logs") << false << true;
    QTest::newRow("plain, not there") << log << QStringLiteral("WARN") << false << false;
    // The line has "Needle". Only the case-insensitive search passes it, at index 5000.
    QTest::newRow("plain, far into a long line")
        << longLine << QStringLiteral("needle") << false << false;
    QTest::newRow("plain, across a tab")
        << QStringLiteral("a\tb") << QStringLiteral("a\tb") << false << true;
    // 0x1a is a control character other than ESC, so it is not taken as the start of an escape
    // sequence and stays searchable.
    QTest::newRow("plain, a control character")
        << QStringLiteral("a\x1a[31mred") << QStringLiteral("\x1a[31m") << false << true;
    QTest::newRow("plain, surrogate pair") << QString::fromUtf16(u"smile \xD83D\xDE00 here")
                                           << QString::fromUtf16(u"\xD83D\xDE00") << false << true;
    QTest::newRow("regex, alternatives") << log << QStringLiteral("WARN|ERROR") << true << true;
    QTest::newRow("regex, case kept") << log << QStringLiteral("error|warn") << true << true;
    QTest::newRow("regex, case ignored") << log << QStringLiteral("error|warn") << true << false;
    QTest::newRow("regex, anchored at the line's start")
        << log << QStringLiteral("^\\d{4}-") << true << true;
    QTest::newRow("regex, anchored at the line's end")
        << log << QStringLiteral("\\)$") << true << true;
    // The log line begins with the date, so "^ERROR" does not hold, and the expected answer is
    // false.
    QTest::newRow("regex, anchor that does not hold")
        << log << QStringLiteral("^ERROR") << true << true;
    QTest::newRow("regex, dot across a carriage return")
        << QStringLiteral("a\rb") << QStringLiteral("a.b") << true << true;
    // The expression must reach index 1000 of the x run and go on for 4000 units to the "N".
    QTest::newRow("regex, far into a long line")
        << longLine << QStringLiteral("x{4000}N") << true << true;
}

// The same answer as QString::indexOf() for plain text and QRegularExpression for an expression,
// with the same regard to case.
void FindPredicateTest::findsWhatQtFinds()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(bool, regularExpression);
    QFETCH(bool, caseSensitive);
    // One case setting feeds both the reference answers and the predicate.
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool expected =
        regularExpression
            ? QRegularExpression(text, caseSensitive ? QRegularExpression::NoPatternOption
                                                     : QRegularExpression::CaseInsensitiveOption)
                  .match(line)
                  .hasMatch()
            : line.indexOf(text, 0, sensitivity) >= 0;
    // The arguments are the search text, whether to read it as an expression, and whether case
    // counts.
    const FindPredicate predicate(text, regularExpression, caseSensitive);
    const std::unique_ptr<RecordPredicate::Tester> tester = predicate.tester();
    // The middle record differs from the two equal outer ones, so a tester that kept state from
    // one record would answer record 2 differently from record 0.
    const TextRecords records({line, QStringLiteral("-"), line});
    QCOMPARE(records.test(*tester, 0), expected);
    // A tester keeps no state from one record to the next.
    QCOMPARE(records.test(*tester, 1), QStringLiteral("-").contains(text, sensitivity));
    QCOMPARE(records.test(*tester, 2), expected);
}

// The table marks what the find finds: the text itself, not the text read as an expression.
void FindPredicateTest::expressionIsWhatTheTableMarks()
{
    const QString line = QStringLiteral("cost: 5.00 (was 5x00)");
    // The arguments are plain text and case-sensitive, so "5.00" is matched literally: "5x00"
    // later in the line must not count.
    const QRegularExpression plain = FindPredicate::expression(QStringLiteral("5.00"), false, true);
    QCOMPARE(plain.match(line).captured(), QStringLiteral("5.00"));
    QCOMPARE(plain.globalMatch(line).hasNext(), true);
    int count = 0;
    // Counts every match in the line. Only the literal "5.00" may be found, once.
    for (auto it = plain.globalMatch(line); it.hasNext(); it.next()) {
        ++count;
    }
    QCOMPARE(count, 1);
    const QRegularExpression anyCase =
        FindPredicate::expression(QStringLiteral("WAS"), false, false);
    QCOMPARE(anyCase.match(line).captured(), QStringLiteral("was"));
    // "(unclosed" is invalid as an expression but valid as plain text, because it is escaped
    // before compiling.
    QVERIFY(!FindPredicate::expression(QStringLiteral("(unclosed"), true, true).isValid());
    QVERIFY(FindPredicate::expression(QStringLiteral("(unclosed"), false, true).isValid());
}

void FindPredicateTest::findsInTheTextWithoutEscapes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("found");

    // Once its escape sequences are removed, this line reads "web-1  | GET /200".
    const QString line = QStringLiteral("\x1b[36mweb-1  |\x1b[0m GET /\x1b[1;32m200\x1b[0m");
    // "| GET /200" exists only once the colour sequences between its pieces are gone.
    QTest::newRow("plain, across a colour change")
        << line << QStringLiteral("| GET /200") << false << true;
    QTest::newRow("plain, the sequence itself is not there")
        << line << QStringLiteral("[36m") << false << false;
    QTest::newRow("regex, anchored at the start of a coloured line")
        << line << QStringLiteral("^web-1 ") << true << true;
    // The trailing reset is removed, so "200" ends the text that "$" sees.
    QTest::newRow("regex, anchored at the end before a reset")
        << line << QStringLiteral("200$") << true << true;
    QTest::newRow("regex, no ESC left") << line << QStringLiteral("\\x1b") << true << false;
    QTest::newRow("plain, text of a window title is not there")
        << QStringLiteral("a\x1b]0;secret\x07"
                          "b")
        << QStringLiteral("secret") << false << false;
    // Split for the same reason: \x01 followed by "b" would form one longer hex escape. Once
    // "\x1b[0m" is removed, "a\x01b" remains, control character and all.
    QTest::newRow("plain, other control characters stay") << QStringLiteral("a\x1b[0m\x01"
                                                                            "b")
                                                          << QStringLiteral("a\x01"
                                                                            "b")
                                                          << false << true;
}

// The find looks at a line as the table shows it: without its escape sequences.
void FindPredicateTest::findsInTheTextWithoutEscapes()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(bool, regularExpression);
    QFETCH(bool, found);
    // Every row is case-sensitive, so only the stripping of escapes decides the outcome.
    const FindPredicate predicate(text, regularExpression, true);
    const std::unique_ptr<RecordPredicate::Tester> tester = predicate.tester();
    // The static test runs the tester on a single line, without a TextRecords object.
    QCOMPARE(TextRecords::test(*tester, line), found);
}

// Builds a main function without a GUI application that runs every private slot above.
QTEST_GUILESS_MAIN(FindPredicateTest)
#include "findpredicatetest.moc"
