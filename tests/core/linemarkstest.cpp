// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/linemarks.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

class LineMarksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toggles_data();
    void toggles();
    void goesRoundTheMarks();
    void setRowsSortsAndSignalsRealChanges();
};

// Each row gives the marks before, the rows passed to toggle(), the marks after and toggle()'s
// result. If every toggled row is already marked they are all unmarked and toggle() returns false.
// Otherwise all of them become marked and it returns true, so before {4} with toggle {3, 4, 5}
// keeps 4 and gives {3, 4, 5}.
void LineMarksTest::toggles_data()
{
    QTest::addColumn<std::vector<int>>("before");
    QTest::addColumn<std::vector<int>>("toggled");
    QTest::addColumn<std::vector<int>>("after");
    QTest::addColumn<bool>("marked");

    QTest::newRow("marks unmarked lines")
        << std::vector<int>{} << std::vector<int>{3, 7} << std::vector<int>{3, 7} << true;
    QTest::newRow("among other marks") << std::vector<int>{1, 5, 9} << std::vector<int>{4, 6}
                                       << std::vector<int>{1, 4, 5, 6, 9} << true;
    QTest::newRow("unmarks when all are marked")
        << std::vector<int>{1, 4, 5, 9} << std::vector<int>{4, 5} << std::vector<int>{1, 9}
        << false;
    QTest::newRow("marks all when some are marked")
        << std::vector<int>{4} << std::vector<int>{3, 4, 5} << std::vector<int>{3, 4, 5} << true;
    // An empty selection leaves the marks as they are and returns false.
    QTest::newRow("nothing selected")
        << std::vector<int>{2} << std::vector<int>{} << std::vector<int>{2} << false;
}

// Runs toggle() on a model that setRows() has prepared, then checks the result, the marks, the
// changed signal and, for every row, contains() and rank() against the expected list.
void LineMarksTest::toggles()
{
    QFETCH(std::vector<int>, before);
    QFETCH(std::vector<int>, toggled);
    QFETCH(std::vector<int>, after);
    QFETCH(bool, marked);

    LineMarks marks;
    marks.setRows(before);
    // The spy is made after setRows(), so only the signal from toggle() is counted.
    QSignalSpy changed(&marks, &LineMarks::changed);
    QCOMPARE(marks.toggle(toggled), marked);
    QCOMPARE(marks.rows(), after);
    // A non-empty toggle emits changed exactly once, with the first and last toggled rows as its
    // two arguments.
    QCOMPARE(changed.size(), toggled.empty() ? 0 : 1);
    if (!toggled.empty()) {
        QCOMPARE(changed.at(0).at(0).toInt(), toggled.front());
        QCOMPARE(changed.at(0).at(1).toInt(), toggled.back());
    }
    // Rows 0 to 11 cover every mark in the table, which go up to 9, and rows past the last mark.
    // rank(row) counts the marks below row, so with {1, 4, 5, 6, 9} rank(5) is 2.
    for (int row = 0; row < 12; ++row) {
        QCOMPARE(marks.contains(row), std::count(after.begin(), after.end(), row) == 1);
        QCOMPARE(marks.rank(row), int(std::count_if(after.begin(), after.end(),
                                                    [row](int mark) { return mark < row; })));
    }
}

// next() and previous() skip the row they are given and wrap around. With no marks, both give a
// result that tests false.
void LineMarksTest::goesRoundTheMarks()
{
    LineMarks marks;
    QVERIFY(!marks.next(0));
    QVERIFY(!marks.previous(0));
    marks.setRows({10, 20, 30});
    // Any row before the first mark, even a negative one, goes to the first mark.
    QCOMPARE(marks.next(-1), 10);
    QCOMPARE(marks.next(10), 20);
    QCOMPARE(marks.next(25), 30);
    QCOMPARE(marks.next(30), 10); // round to the first
    QCOMPARE(marks.previous(30), 20);
    QCOMPARE(marks.previous(11), 10);
    QCOMPARE(marks.previous(10), 30); // round to the last
    QCOMPARE(marks.previous(1000), 30);
}

// setRows() drops negative rows and duplicates and sorts the rest. A list that gives the same set
// again emits nothing. clear() emits the span of the marks it removed, here 3 to 9, and emits
// nothing when there is nothing to clear.
void LineMarksTest::setRowsSortsAndSignalsRealChanges()
{
    LineMarks marks;
    QSignalSpy changed(&marks, &LineMarks::changed);
    marks.setRows({9, -1, 3, 9, 5});
    QCOMPARE(marks.rows(), (std::vector<int>{3, 5, 9}));
    QCOMPARE(changed.size(), 1);
    marks.setRows({5, 3, 9});
    QCOMPARE(changed.size(), 1);
    marks.clear();
    QVERIFY(marks.isEmpty());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 3);
    QCOMPARE(changed.at(1).at(1).toInt(), 9);
    marks.clear();
    QCOMPARE(changed.size(), 2);
}

QTEST_GUILESS_MAIN(LineMarksTest)
#include "linemarkstest.moc"
