// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/conditionmatcher.h"

#include "formats/conditionio.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>
#include <vector>

namespace
{

// Column names and the indexes that ConditionIO::parse is given for the texts in
// parsedConditionsMatch and matchesOnlyTheViewedText. A condition on "msg" refers to column 2 and
// one on "level" to column 1.
const QHash<QString, int> Columns{{QStringLiteral("level"), 1}, {QStringLiteral("msg"), 2}};

} // namespace

// QTest runs each slot that has a _data partner once per row added there, and runs
// outlivesItsConditionAndWorksOnEveryThread once.
class ConditionMatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regexMatchesAsQRegularExpression_data();
    void regexMatchesAsQRegularExpression();
    void plainConditionsMatchAsTheirOwn_data();
    void plainConditionsMatchAsTheirOwn();
    void parsedConditionsMatch_data();
    void parsedConditionsMatch();
    void matchesOnlyTheViewedText_data();
    void matchesOnlyTheViewedText();
    void outlivesItsConditionAndWorksOnEveryThread();
};

void ConditionMatcherTest::regexMatchesAsQRegularExpression_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("text");

    // What QRegularExpression's pattern options switch on, the pattern sets itself here: a
    // condition's expression has no options but those.
    const QString none;
    // Turns an inline setting such as "(?i)" into a QString. regexMatchesAsQRegularExpression puts
    // it in front of the pattern, so the setting governs the whole expression.
    const auto option = [](const char *setting) { return QString::fromLatin1(setting); };
    // Cell texts as the table shows them: no control character but the tab.
    QTest::newRow("not anchored") << QStringLiteral("RR") << none << QStringLiteral("ERROR");
    QTest::newRow("anchored, no match")
        << QStringLiteral("^RR$") << none << QStringLiteral("ERROR");
    QTest::newRow("a whole cell") << QStringLiteral("^Start.*done$") << none
                                  << QStringLiteral("Start of it all\tdone");
    QTest::newRow("case-sensitive by default")
        << QStringLiteral("error") << none << QStringLiteral("ERROR");
    QTest::newRow("case switched off inside")
        << QStringLiteral("(?i)error") << none << QStringLiteral("ERROR");
    QTest::newRow("empty pattern, empty cell") << QString() << none << QString();
    QTest::newRow("dot over the visible carriage return")
        << QStringLiteral("^x.$") << none << QString(QStringLiteral("x") + QChar(0x21B5));
    QTest::newRow("dot over U+2028")
        << QStringLiteral("a.b") << none
        << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
    // (*ANY) makes every Unicode line break a newline, so here U+2028 counts as a break, unlike in
    // the row above.
    QTest::newRow("dot over U+2028 where it breaks lines")
        << QStringLiteral("(*ANY)a.b") << none
        << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
    // The two UTF-16 units form one code point, so "^.$" is only matched if the matcher reads the
    // text as code points, as QRegularExpression does.
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("^.$") << none << QString(QChar(0xD83D) + QString(QChar(0xDE00)));
    QTest::newRow("case-insensitive option")
        << QStringLiteral("^error") << option("(?i)") << QStringLiteral("Error: disk");
    QTest::newRow("dot matches everything option")
        << QStringLiteral("a.b") << option("(?s)") << QStringLiteral("a\tb");
    QTest::newRow("multiline option")
        << QStringLiteral("^b") << option("(?m)") << QStringLiteral("ab");
    QTest::newRow("extended syntax option")
        << QStringLiteral("a b # comment") << option("(?x)") << QStringLiteral("ab");
    QTest::newRow("inverted greediness option")
        << QStringLiteral("^a+$") << option("(?U)") << QStringLiteral("aaa");
    QTest::newRow("don't capture option")
        << QStringLiteral("^(a)+b$") << option("(?n)") << QStringLiteral("aab");
    QTest::newRow("Unicode properties option")
        << QStringLiteral("^\\w+$") << option("(*UCP)") << QStringLiteral("grüße");
    QTest::newRow("no Unicode properties")
        << QStringLiteral("^\\w+$") << none << QStringLiteral("grüße");
    // The expected answer comes from QRegularExpression itself, so these rows require the matcher
    // to agree with it. That holds whether the deep recursion succeeds or gives up.
    QTest::newRow("deep backtracking")
        << QStringLiteral("^(a|b)*c$") << none
        << QString(QStringLiteral("ab").repeated(5000) + QStringLiteral("c"));
    QTest::newRow("backtracking too deep for both")
        << QStringLiteral("^(a|b)*c$") << none
        << QString(QStringLiteral("ab").repeated(50000) + QStringLiteral("c"));
}

void ConditionMatcherTest::regexMatchesAsQRegularExpression()
{
    QFETCH(QString, settings);
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    // The condition receives settings and pattern as one string, the same text QRegularExpression
    // compiles, so both sides see the same options.
    const QString criteria = settings + pattern;
    const QRegularExpression expression(criteria);
    QVERIFY(expression.isValid());
    const Condition condition(2, Condition::Kind::RegularExpression, criteria);
    ConditionMatcher matcher(condition);
    QCOMPARE(matcher.column(), 2);
    // This is the reference answer that every matcher call below must equal.
    const bool expected = expression.match(text).hasMatch();
    QCOMPARE(matcher.matches(text), expected);
    // Again, as cell after cell, and on a copy with match results of its own.
    QCOMPARE(matcher.matches(text), expected);
    // The copy must answer alike, using match results of its own rather than ones shared with the
    // original.
    ConditionMatcher copy(matcher);
    QCOMPARE(copy.matches(text), expected);
    // A view into a longer text, anchors and all.
    const QString around = QStringLiteral("<<") + text + QStringLiteral(">>");
    // For "^RR$" and "ERROR", the view covers "ERROR" inside "<<ERROR>>". Anchors must bind to the
    // view's ends, and the angle brackets must stay invisible.
    QCOMPARE(matcher.matches(QStringView(around).mid(2, text.size())), expected);
}

void ConditionMatcherTest::plainConditionsMatchAsTheirOwn_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    QTest::newRow("exact") << QStringLiteral("=") << QStringLiteral("ERROR")
                           << QStringLiteral("ERROR") << true;
    QTest::newRow("exact, no trimming")
        << QStringLiteral("=") << QStringLiteral("ERROR") << QStringLiteral("ERROR ") << false;
    QTest::newRow("exact, case-sensitive")
        << QStringLiteral("=") << QStringLiteral("ERROR") << QStringLiteral("error") << false;
    // An empty criterion equals only an empty cell.
    QTest::newRow("exact, empty") << QStringLiteral("=") << QString() << QString() << true;
    QTest::newRow("contains") << QStringLiteral("contains") << QStringLiteral("disk full")
                              << QStringLiteral("the disk full again") << true;
    QTest::newRow("contains, case-sensitive")
        << QStringLiteral("contains") << QStringLiteral("Disk") << QStringLiteral("disk") << false;
    // An empty criterion is contained in any text, even a non-empty one.
    QTest::newRow("contains nothing")
        << QStringLiteral("contains") << QString() << QStringLiteral("x") << true;
    QTest::newRow("contains, at the very end")
        << QStringLiteral("contains") << QStringLiteral("end") << QStringLiteral("the end") << true;
    QTest::newRow("contains, at the very start")
        << QStringLiteral("contains") << QStringLiteral("the") << QStringLiteral("the end") << true;
    // The search starts at "a", fails at the third "a", and must retry one place on to find "aab"
    // at index 1.
    QTest::newRow("contains, after a false start")
        << QStringLiteral("contains") << QStringLiteral("aab") << QStringLiteral("aaab") << true;
    QTest::newRow("contains, cut off at the end")
        << QStringLiteral("contains") << QStringLiteral("endless") << QStringLiteral("the end")
        << false;
    QTest::newRow("contains, longer than the text")
        << QStringLiteral("contains") << QStringLiteral("abc") << QStringLiteral("ab") << false;
    QTest::newRow("contains, in an empty text")
        << QStringLiteral("contains") << QStringLiteral("a") << QString() << false;
    // Long texts go eight places at a time, and the rest one by one.
    QTest::newRow("contains, far into a long text")
        << QStringLiteral("contains") << QStringLiteral("needle")
        << QString(QStringLiteral("n").repeated(37) + QStringLiteral("needle") +
                   QStringLiteral("x").repeated(20))
        << true;
    // 28 units in all. "ne" occupies the last two places, 26 and 27, which fall outside the
    // eight-place blocks.
    QTest::newRow("contains, in the last places of a long text")
        << QStringLiteral("contains") << QStringLiteral("ne")
        << QString(QStringLiteral("xn").repeated(13) + QStringLiteral("ne")) << true;
    // 41 units, with the one-unit criterion at index 40, the very last place.
    QTest::newRow("contains, one unit, in the last place of a long text")
        << QStringLiteral("contains") << QStringLiteral("z")
        << QString(QStringLiteral("y").repeated(40) + QStringLiteral("z")) << true;
    // In 60 units of "a", every place has the criterion's first and last unit, but no "b" ever
    // completes it.
    QTest::newRow("contains, first and last units everywhere, the whole nowhere")
        << QStringLiteral("contains") << QStringLiteral("aba")
        << QString(QStringLiteral("aa").repeated(30)) << false;
    // Only the low half 0xDE00 of the pair is sought, and it is found at index 2. Contains
    // therefore compares UTF-16 units, not whole code points.
    QTest::newRow("contains, half a surrogate pair")
        << QStringLiteral("contains") << QString(QChar(0xDE00))
        << QString(QStringLiteral("x") + QChar(0xD83D) + QChar(0xDE00)) << true;
}

void ConditionMatcherTest::plainConditionsMatchAsTheirOwn()
{
    QFETCH(QString, op);
    QFETCH(QString, criteria);
    QFETCH(QString, text);
    QFETCH(bool, matches);

    // "=" picks Exact, and every other op in the table picks Contains.
    const Condition condition(
        1, op == QLatin1String("=") ? Condition::Kind::Exact : Condition::Kind::Contains, criteria);
    ConditionMatcher matcher(condition);
    QCOMPARE(matcher.column(), 1);
    QCOMPARE(matcher.matches(text), matches);
}

void ConditionMatcherTest::parsedConditionsMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("expected");

    QTest::newRow("exact") << QStringLiteral("level = ERROR") << QStringLiteral("ERROR") << true;
    QTest::newRow("exact is case-sensitive")
        << QStringLiteral("level = ERROR") << QStringLiteral("error") << false;
    QTest::newRow("exact does not trim")
        << QStringLiteral("level = ERROR") << QStringLiteral("ERROR ") << false;
    // The parser also accepts "==". The condition must still equal the whole cell, so "ERRORS"
    // fails.
    QTest::newRow("exact needs the whole cell")
        << QStringLiteral("level == ERROR") << QStringLiteral("ERRORS") << false;
    // The quotes keep "disk full", space included, as one criterion.
    QTest::newRow("contains") << QStringLiteral("msg contains \"disk full\"")
                              << QStringLiteral("error: disk full on /") << true;
    QTest::newRow("contains is case-sensitive")
        << QStringLiteral("msg contains \"disk full\"") << QStringLiteral("Disk Full") << false;
    QTest::newRow("anchored regex")
        << QStringLiteral("msg ~ ^Start.*done$") << QStringLiteral("Start: all done") << true;
    QTest::newRow("anchored regex needs both ends")
        << QStringLiteral("msg ~ ^Start.*done$") << QStringLiteral("Start: done.") << false;
    QTest::newRow("regex is not anchored")
        << QStringLiteral("level ~ RR") << QStringLiteral("ERROR") << true;
    QTest::newRow("regex is case-sensitive")
        << QStringLiteral("level ~ rr") << QStringLiteral("ERROR") << false;
    QTest::newRow("regex may switch case off")
        << QStringLiteral("level ~ (?i)rr") << QStringLiteral("ERROR") << true;
}

void ConditionMatcherTest::parsedConditionsMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QFETCH(bool, expected);

    // parse yields a variant. get_if returns null unless it holds a Condition, and the QVERIFY
    // then fails the row before the matcher is built.
    const ConditionIO::ParseResult result = ConditionIO::parse(text, Columns);
    const auto *condition = std::get_if<Condition>(&result);
    QVERIFY(condition);
    ConditionMatcher matcher(*condition);
    QCOMPARE(matcher.matches(cell), expected);
}

// The log table tests a cell where it lies in its line: the text around it must not count.
void ConditionMatcherTest::matchesOnlyTheViewedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("expected");

    // mid(1, 5) of "[ERROR]" is "ERROR": the brackets lie outside the view.
    QTest::newRow("exact ignores the text around the cell")
        << QStringLiteral("level = ERROR") << QStringLiteral("[ERROR]") << 1 << 5 << true;
    // The view is "ERROR", the first five units. "ERRORS" is in the line but not in the cell.
    QTest::newRow("exact ends with the cell")
        << QStringLiteral("level = ERRORS") << QStringLiteral("ERRORS") << 0 << 5 << false;
    // The view is "disk fu", so "full" runs past its end.
    QTest::newRow("contains stops at the cell's end")
        << QStringLiteral("msg contains full") << QStringLiteral("disk full") << 0 << 7 << false;
    // The view "isk full" starts after the "d".
    QTest::newRow("contains starts at the cell's start")
        << QStringLiteral("msg contains disk") << QStringLiteral("disk full") << 1 << 8 << false;
    // The view "not done".mid(4, 4) is "done", and "^" must match at its start even though text
    // precedes it.
    QTest::newRow("regex start anchor at the cell's start")
        << QStringLiteral("msg ~ ^done") << QStringLiteral("not done") << 4 << 4 << true;
    QTest::newRow("regex end anchor at the cell's end")
        << QStringLiteral("msg ~ ^Start$") << QStringLiteral("Start: done") << 0 << 5 << true;
    // The view is "Start", and "done" lies only in the rest of the line.
    QTest::newRow("regex does not look past the cell")
        << QStringLiteral("msg ~ done") << QStringLiteral("Start: done") << 0 << 5 << false;
    // A zero-length view inside "abc" is an empty cell, which "^$" matches.
    QTest::newRow("regex on an empty cell")
        << QStringLiteral("msg ~ ^$") << QStringLiteral("abc") << 1 << 0 << true;
}

void ConditionMatcherTest::matchesOnlyTheViewedText()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, expected);

    const ConditionIO::ParseResult result = ConditionIO::parse(text, Columns);
    const auto *condition = std::get_if<Condition>(&result);
    QVERIFY(condition);
    ConditionMatcher matcher(*condition);
    // Only the viewed part of the line reaches the matcher, without being copied into a string of
    // its own.
    QCOMPARE(matcher.matches(QStringView(line).mid(start, length)), expected);
}

// What the matcher tests is its own: the condition may go, and copies match on several threads
// at once (ThreadSanitizer watches this one).
void ConditionMatcherTest::outlivesItsConditionAndWorksOnEveryThread()
{
    // The matchers live here while the Conditions they are built from are destroyed at the end of
    // the inner block.
    std::vector<ConditionMatcher> matchers;
    {
        const Condition regex(0, Condition::Kind::RegularExpression, QStringLiteral("^m\\d*7$"));
        const Condition contains(0, Condition::Kind::Contains, QStringLiteral("7"));
        matchers.emplace_back(regex);
        // This second emplace_back may move the first matcher to new storage, so it must also
        // survive being moved.
        matchers.emplace_back(contains);
    }
    std::vector<std::thread> threads;
    std::vector<int> counts(8, 0);
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&matchers, &counts, thread] {
            // Even threads copy the regex matcher and odd threads copy the contains matcher. The
            // shared matchers are only read, to be copied, and each thread matches on its own
            // copy.
            ConditionMatcher regex(matchers[size_t(thread % 2)]);
            for (int i = 0; i < 1000; ++i) {
                // The subjects are m0 to m999, and each thread writes only its own element of
                // counts.
                counts[size_t(thread)] += regex.matches(QStringLiteral("m%1").arg(i)) ? 1 : 0;
            }
        });
    }
    for (std::thread &thread : threads) {
        // All threads must finish before their counts are read.
        thread.join();
    }
    for (int thread = 0; thread < 8; ++thread) {
        // m7, m17, … m997: 100 end in 7 (the regex); contains "7" also counts m70 … m79 etc.
        QCOMPARE(counts[size_t(thread)], thread % 2 == 0 ? 100 : 271);
    }
}

// Builds a main function without a GUI application that runs every private slot above.
QTEST_GUILESS_MAIN(ConditionMatcherTest)
#include "conditionmatchertest.moc"
