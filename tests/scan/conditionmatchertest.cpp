// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/conditionmatcher.h"

#include "formats/containscondition.h"
#include "formats/exactcondition.h"
#include "formats/regexcondition.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>
#include <vector>

Q_DECLARE_METATYPE(QRegularExpression::PatternOptions)

class ConditionMatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regexMatchesAsQRegularExpression_data();
    void regexMatchesAsQRegularExpression();
    void plainConditionsMatchAsTheirOwn_data();
    void plainConditionsMatchAsTheirOwn();
    void outlivesItsConditionAndWorksOnEveryThread();
};

void ConditionMatcherTest::regexMatchesAsQRegularExpression_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QRegularExpression::PatternOptions>("options");
    QTest::addColumn<QString>("text");

    const QRegularExpression::PatternOptions none = QRegularExpression::NoPatternOption;
    const auto option = [](QRegularExpression::PatternOption value) {
        return QRegularExpression::PatternOptions(value);
    };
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
    QTest::newRow("dot over U+2028 where it breaks lines")
        << QStringLiteral("(*ANY)a.b") << none
        << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("^.$") << none << QString(QChar(0xD83D) + QString(QChar(0xDE00)));
    QTest::newRow("case-insensitive option")
        << QStringLiteral("^error") << option(QRegularExpression::CaseInsensitiveOption)
        << QStringLiteral("Error: disk");
    QTest::newRow("dot matches everything option")
        << QStringLiteral("a.b") << option(QRegularExpression::DotMatchesEverythingOption)
        << QStringLiteral("a\tb");
    QTest::newRow("multiline option")
        << QStringLiteral("^b") << option(QRegularExpression::MultilineOption)
        << QStringLiteral("ab");
    QTest::newRow("extended syntax option")
        << QStringLiteral("a b # comment")
        << option(QRegularExpression::ExtendedPatternSyntaxOption) << QStringLiteral("ab");
    QTest::newRow("inverted greediness option")
        << QStringLiteral("^a+$") << option(QRegularExpression::InvertedGreedinessOption)
        << QStringLiteral("aaa");
    QTest::newRow("don't capture option")
        << QStringLiteral("^(a)+b$") << option(QRegularExpression::DontCaptureOption)
        << QStringLiteral("aab");
    QTest::newRow("Unicode properties option")
        << QStringLiteral("^\\w+$") << option(QRegularExpression::UseUnicodePropertiesOption)
        << QStringLiteral("grüße");
    QTest::newRow("no Unicode properties")
        << QStringLiteral("^\\w+$") << none << QStringLiteral("grüße");
    QTest::newRow("deep backtracking")
        << QStringLiteral("^(a|b)*c$") << none
        << QString(QStringLiteral("ab").repeated(5000) + QStringLiteral("c"));
    QTest::newRow("backtracking too deep for both")
        << QStringLiteral("^(a|b)*c$") << none
        << QString(QStringLiteral("ab").repeated(50000) + QStringLiteral("c"));
}

void ConditionMatcherTest::regexMatchesAsQRegularExpression()
{
    QFETCH(QString, pattern);
    QFETCH(QRegularExpression::PatternOptions, options);
    QFETCH(QString, text);

    const QRegularExpression expression(pattern, options);
    QVERIFY(expression.isValid());
    const RegExCondition condition(2, expression);
    ConditionMatcher matcher(condition);
    QCOMPARE(matcher.column(), 2);
    const bool expected = condition.matches(text);
    QCOMPARE(matcher.matches(text), expected);
    // Again, as cell after cell, and on a copy with match results of its own.
    QCOMPARE(matcher.matches(text), expected);
    ConditionMatcher copy(matcher);
    QCOMPARE(copy.matches(text), expected);
    // A view into a longer text, anchors and all.
    const QString around = QStringLiteral("<<") + text + QStringLiteral(">>");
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
    QTest::newRow("exact, empty") << QStringLiteral("=") << QString() << QString() << true;
    QTest::newRow("contains") << QStringLiteral("contains") << QStringLiteral("disk full")
                              << QStringLiteral("the disk full again") << true;
    QTest::newRow("contains, case-sensitive")
        << QStringLiteral("contains") << QStringLiteral("Disk") << QStringLiteral("disk") << false;
    QTest::newRow("contains nothing")
        << QStringLiteral("contains") << QString() << QStringLiteral("x") << true;
    QTest::newRow("contains, at the very end")
        << QStringLiteral("contains") << QStringLiteral("end") << QStringLiteral("the end") << true;
    QTest::newRow("contains, at the very start")
        << QStringLiteral("contains") << QStringLiteral("the") << QStringLiteral("the end") << true;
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
    QTest::newRow("contains, in the last places of a long text")
        << QStringLiteral("contains") << QStringLiteral("ne")
        << QString(QStringLiteral("xn").repeated(13) + QStringLiteral("ne")) << true;
    QTest::newRow("contains, one unit, in the last place of a long text")
        << QStringLiteral("contains") << QStringLiteral("z")
        << QString(QStringLiteral("y").repeated(40) + QStringLiteral("z")) << true;
    QTest::newRow("contains, first and last units everywhere, the whole nowhere")
        << QStringLiteral("contains") << QStringLiteral("aba")
        << QString(QStringLiteral("aa").repeated(30)) << false;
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

    std::unique_ptr<Condition> condition;
    if (op == QLatin1String("=")) {
        condition = std::make_unique<ExactCondition>(1, criteria);
    } else {
        condition = std::make_unique<ContainsCondition>(1, criteria);
    }
    QCOMPARE(condition->matches(text), matches);
    ConditionMatcher matcher(*condition);
    QCOMPARE(matcher.column(), 1);
    QCOMPARE(matcher.matches(text), matches);
}

// What the matcher tests is its own: the condition may go, and copies match on several threads
// at once (ThreadSanitizer watches this one).
void ConditionMatcherTest::outlivesItsConditionAndWorksOnEveryThread()
{
    std::vector<ConditionMatcher> matchers;
    {
        const RegExCondition regex(0, QRegularExpression(QStringLiteral("^m\\d*7$")));
        const ContainsCondition contains(0, QStringLiteral("7"));
        matchers.emplace_back(regex);
        matchers.emplace_back(contains);
    }
    std::vector<std::thread> threads;
    std::vector<int> counts(8, 0);
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&matchers, &counts, thread] {
            ConditionMatcher regex(matchers[size_t(thread % 2)]);
            for (int i = 0; i < 1000; ++i) {
                counts[size_t(thread)] += regex.matches(QStringLiteral("m%1").arg(i)) ? 1 : 0;
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (int thread = 0; thread < 8; ++thread) {
        // m7, m17, … m997: 100 end in 7 (the regex); contains "7" also counts m70 … m79 etc.
        QCOMPARE(counts[size_t(thread)], thread % 2 == 0 ? 100 : 271);
    }
}

QTEST_GUILESS_MAIN(ConditionMatcherTest)
#include "conditionmatchertest.moc"
