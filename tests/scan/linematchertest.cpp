// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/linematcher.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

// Lets QTest columns and QFETCH carry QRegularExpression::PatternOptions values.
Q_DECLARE_METATYPE(QRegularExpression::PatternOptions)

namespace
{

// What QRegularExpression finds: whether it matches and each group's start and length.
QVector<int> expected(const QRegularExpression &expression, const QString &subject)
{
    const QRegularExpressionMatch match = expression.match(subject);
    // No match becomes an empty vector, so a miss compares equal only to a miss.
    if (!match.hasMatch()) {
        return {};
    }
    QVector<int> result;
    // Group 0 is the whole match, so the loop runs up to captureCount inclusive. A group that took
    // no part gives start −1 and length 0.
    for (int group = 0; group <= expression.captureCount(); ++group) {
        result << match.capturedStart(group) << match.capturedLength(group);
    }
    return result;
}

// What the matcher finds, told whether the subject is free of control characters (which allows
// it a faster form of the pattern) or not.
QVector<int> actual(LineMatcher &matcher, const QRegularExpression &expression, QStringView subject,
                    bool withoutControlCharacters)
{
    // The vector has the same shape as from expected(), sized by the expression's group count, so
    // both sides compare pair by pair.
    if (!matcher.match(subject, withoutControlCharacters)) {
        return {};
    }
    QVector<int> result;
    for (int group = 0; group <= expression.captureCount(); ++group) {
        result << matcher.capturedStart(group) << matcher.capturedLength(group);
    }
    return result;
}

} // namespace

// Every test compares LineMatcher with QRegularExpression on the same subject, or checks the state
// it keeps between calls.
class LineMatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesAsQRegularExpression_data();
    void matchesAsQRegularExpression();
    void matchesAViewWhereItLies();
    void keepsNothingFromAFailedMatch();
    void invalidExpressionMatchesNothing();
};

void LineMatcherTest::matchesAsQRegularExpression_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QRegularExpression::PatternOptions>("options");
    QTest::addColumn<QString>("subject");

    const QRegularExpression::PatternOptions none = QRegularExpression::NoPatternOption;
    const QString syslog =
        QStringLiteral("^(?<date>\\S+) (?<time>\\S+) (?<app>\\w+)\\[(?<pid>\\d+)\\] "
                       "(?<level>\\w+)\\s+(?<msg>.*)$");

    // The pid group takes "42". Two spaces before "lost" are swallowed by "\s+", and the tab stays
    // in msg.
    QTest::newRow("syslog line") << syslog << none
                                 << QStringLiteral("2026-12-16 10:00:00 sshd[42] ERROR  lost\tit");
    // There is no "[pid]" after "sshd", so the match fails and both sides must give an empty
    // vector.
    QTest::newRow("syslog line that does not match")
        << syslog << none << QStringLiteral("2026-12-16 10:00:00 sshd ERROR lost");
    QTest::newRow("not anchored: the first match anywhere")
        << QStringLiteral("(?<n>\\d+)") << none << QStringLiteral("abc 123 456");
    // Only "b" matches. Groups "a" and 3 take no part, and their starts must both be −1.
    QTest::newRow("groups that take no part")
        << QStringLiteral("(?<a>x)?(?<b>y)(z)?") << none << QStringLiteral("y");
    // An empty subject still matches: group 0 and "line" are both start 0, length 0.
    QTest::newRow("empty match of an empty line")
        << QStringLiteral("(?<line>.*)") << none << QString();
    // Positions are counted in UTF-16 units: "grüße" is 5 units and the pair after the space is 2.
    QTest::newRow("non-ASCII text and surrogate pairs")
        << QStringLiteral("(?<w>\\w+) (?<rest>.)") << none
        << QString(QStringLiteral("grüße ") + QChar(0xD83D) + QChar(0xDE00));
    QTest::newRow("dot does not match a line feed")
        << QStringLiteral("^(?<a>.*)$") << none << QStringLiteral("one\ntwo");
    QTest::newRow("dot does not match a line feed, without anchors")
        << QStringLiteral("(?<a>a.b)") << none << QStringLiteral("a\nb acb");
    QTest::newRow("dot does not match U+2028 where the pattern counts it as a line break")
        << QStringLiteral("(*ANY)(?<a>a.b)") << none
        << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
    QTest::newRow("dot matches U+2028 with the default line breaks")
        << QStringLiteral("(?<a>a.b)") << none
        << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
    // (?s) lets the first dot match the line feed. (?-s) then switches it off, so the optional
    // last group must stay empty at the final line feed.
    QTest::newRow("dot switched to match everything inside the pattern")
        << QStringLiteral("(?s)(?<a>a.b)(?-s)(.)?") << none << QStringLiteral("a\nb\n");
    QTest::newRow("case-insensitive option")
        << QStringLiteral("(?<level>error)")
        << QRegularExpression::PatternOptions(QRegularExpression::CaseInsensitiveOption)
        << QStringLiteral("an ERROR");
    QTest::newRow("dot matches everything option")
        << QStringLiteral("a(.)b")
        << QRegularExpression::PatternOptions(QRegularExpression::DotMatchesEverythingOption)
        << QStringLiteral("a\nb");
    QTest::newRow("multiline option")
        << QStringLiteral("^(b)")
        << QRegularExpression::PatternOptions(QRegularExpression::MultilineOption)
        << QStringLiteral("a\nb");
    QTest::newRow("extended syntax option")
        << QStringLiteral("(a) (b) # comment")
        << QRegularExpression::PatternOptions(QRegularExpression::ExtendedPatternSyntaxOption)
        << QStringLiteral("ab");
    QTest::newRow("inverted greediness option")
        << QStringLiteral("(a+)")
        << QRegularExpression::PatternOptions(QRegularExpression::InvertedGreedinessOption)
        << QStringLiteral("aaa");
    QTest::newRow("don't capture option")
        << QStringLiteral("(a)(?<b>b)")
        << QRegularExpression::PatternOptions(QRegularExpression::DontCaptureOption)
        << QStringLiteral("ab");
    QTest::newRow("Unicode properties option")
        << QStringLiteral("(\\w+)")
        << QRegularExpression::PatternOptions(QRegularExpression::UseUnicodePropertiesOption)
        << QStringLiteral("grüße");
    // Deep backtracking needs more than the engine's default stack; QRegularExpression then
    // retries with a larger one, and so must the matcher. Deeper still, neither matches.
    QTest::newRow("deep backtracking")
        << QStringLiteral("^(?<x>(a|b)*)c$") << none
        << QString(QStringLiteral("ab").repeated(5000) + QStringLiteral("c"));
    QTest::newRow("backtracking too deep for both")
        << QStringLiteral("^(?<x>(a|b)*)c$") << none
        << QString(QStringLiteral("ab").repeated(50000) + QStringLiteral("c"));
}

void LineMatcherTest::matchesAsQRegularExpression()
{
    QFETCH(QString, pattern);
    QFETCH(QRegularExpression::PatternOptions, options);
    QFETCH(QString, subject);

    const QRegularExpression expression(pattern, options);
    QVERIFY(expression.isValid());
    LineMatcher matcher(expression);
    const QVector<int> groups = expected(expression, subject);
    // The hint is true only when the subject holds no character below 0x20 other than the tab.
    const bool withoutControlCharacters = std::none_of(
        subject.cbegin(), subject.cend(), [](QChar c) { return c < QChar(0x20) && c != u'\t'; });
    QCOMPARE(actual(matcher, expression, subject, withoutControlCharacters), groups);
    // The same again, as the matcher is used line after line, and without the hint.
    QCOMPARE(actual(matcher, expression, subject, withoutControlCharacters), groups);
    // With a false hint the matcher must still give the same groups, whatever form of the pattern
    // it then uses.
    QCOMPARE(actual(matcher, expression, subject, false), groups);
}

void LineMatcherTest::matchesAViewWhereItLies()
{
    // Anchors and positions belong to the view, not to the text around it.
    const QRegularExpression expression(QStringLiteral("^(?<a>\\w+) (?<b>\\w+)$"));
    LineMatcher matcher(expression);
    // The line feed at index 10 separates the two parts.
    const QString text = QStringLiteral("xx one two\nthree four");
    // The view "one two" gives a at 0 (length 3) and b at 4 (length 3), counted from the view, not
    // from index 3 of the text.
    QVERIFY(matcher.match(QStringView(text).mid(3, 7)));
    QCOMPARE(matcher.capturedStart(1), 0);
    QCOMPARE(matcher.capturedLength(1), 3);
    QCOMPARE(matcher.capturedStart(2), 4);
    QCOMPARE(matcher.capturedLength(2), 3);
    // The view "one " has no second word before its end, so "$" fails.
    QVERIFY(!matcher.match(QStringView(text).mid(3, 4)));
    // The view "three four" starts after the line feed, and b "four" is at 6, length 4.
    QVERIFY(matcher.match(QStringView(text).mid(11)));
    QCOMPARE(matcher.capturedStart(2), 6);
    QCOMPARE(matcher.capturedLength(2), 4);
}

void LineMatcherTest::keepsNothingFromAFailedMatch()
{
    LineMatcher matcher(QRegularExpression(QStringLiteral("(?<n>\\d+)")));
    // In "a 12", group n starts at 2.
    QVERIFY(matcher.match(QStringLiteral("a 12")));
    QCOMPARE(matcher.capturedStart(1), 2);
    QVERIFY(!matcher.match(QStringLiteral("none")));
    // After a failed match, every group, the whole match included, reports start −1 and length 0,
    // not the earlier 2.
    QCOMPARE(matcher.capturedStart(0), -1);
    QCOMPARE(matcher.capturedStart(1), -1);
    QCOMPARE(matcher.capturedLength(1), 0);
    // Groups beyond the pattern's have no place either.
    QVERIFY(matcher.match(QStringLiteral("7")));
    // The pattern has one group, so group 2 and group −1 are out of range and report −1.
    QCOMPARE(matcher.capturedStart(2), -1);
    QCOMPARE(matcher.capturedStart(-1), -1);
}

void LineMatcherTest::invalidExpressionMatchesNothing()
{
    // "(?<a>" is an unterminated group, so the expression is invalid.
    LineMatcher matcher(QRegularExpression(QStringLiteral("(?<a>")));
    // The matcher never matches, not even its own text or an empty line, and reports no groups.
    QVERIFY(!matcher.match(QStringLiteral("(?<a>")));
    QVERIFY(!matcher.match(QString()));
    QCOMPARE(matcher.capturedStart(0), -1);
}

// Builds a main function without a GUI application that runs every private slot above.
QTEST_GUILESS_MAIN(LineMatcherTest)
#include "linematchertest.moc"
