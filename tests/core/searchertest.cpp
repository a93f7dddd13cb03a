// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/searcher.h"
#include "core/searchable.h"
#include "formats/exactcondition.h"

#include <QSignalSpy>
#include <QTest>

#include <set>

namespace
{

// Rows 0 … count − 1, of which the given ones match; records every row tested.
class FakeSearchable : public Searchable
{
public:
    FakeSearchable(int count, const QList<int> &matching)
        : m_count(count)
        , m_matching(matching)
    {}

    int lineCount() const override { return m_count; }
    bool lineMatches(int row, const Condition *) const override
    {
        tested.append(row);
        return row >= 0 && row < m_count && m_matching.contains(row);
    }

    mutable QList<int> tested;

private:
    int m_count;
    QList<int> m_matching;
};

} // namespace

class SearcherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void search_data();
    void search();
    void responseTypeIsRegistered();
};

void SearcherTest::search_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("matching");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("row"); // -1 for none

    const int up = int(SearchDirection::Up);
    const int down = int(SearchDirection::Down);
    const QList<int> twoAndSeven{2, 7};

    // The start rows are the current row plus one (Down) or minus one (Up).
    QTest::newRow("down from 5 finds 7")
        << 10 << twoAndSeven << down << 6 << int(SearchResponse::Match) << 7;
    QTest::newRow("down from 8 wraps to 2")
        << 10 << twoAndSeven << down << 9 << int(SearchResponse::HitBottom) << 2;
    QTest::newRow("up from 3 finds 2")
        << 10 << twoAndSeven << up << 2 << int(SearchResponse::Match) << 2;
    QTest::newRow("up from 1 wraps to 7")
        << 10 << twoAndSeven << up << 0 << int(SearchResponse::HitTop) << 7;
    QTest::newRow("only current row, down")
        << 10 << QList<int>{4} << down << 5 << int(SearchResponse::HitBottom) << 4;
    QTest::newRow("only current row, up")
        << 10 << QList<int>{4} << up << 3 << int(SearchResponse::HitTop) << 4;
    QTest::newRow("no match") << 10 << QList<int>{} << down << 6 << int(SearchResponse::NoMatch)
                              << -1;
    QTest::newRow("no match, up") << 10 << QList<int>{} << up << 4 << int(SearchResponse::NoMatch)
                                  << -1;
    QTest::newRow("no current row, down reaches row 0 last")
        << 10 << QList<int>{0} << down << 1 << int(SearchResponse::HitBottom) << 0;
    QTest::newRow("no current row, up starts at the last row")
        << 10 << twoAndSeven << up << -1 << int(SearchResponse::HitTop) << 7;
    QTest::newRow("down from after the last row wraps at once")
        << 10 << twoAndSeven << down << 10 << int(SearchResponse::HitBottom) << 2;
    QTest::newRow("match on the start row")
        << 10 << twoAndSeven << down << 7 << int(SearchResponse::Match) << 7;
    QTest::newRow("single row matching, down from it")
        << 1 << QList<int>{0} << down << 1 << int(SearchResponse::HitBottom) << 0;
    QTest::newRow("single row matching, up from it")
        << 1 << QList<int>{0} << up << -1 << int(SearchResponse::HitTop) << 0;
    // Start rows outside -1 … count: an empty log, or a current row left behind by a log that
    // was cut short.
    QTest::newRow("empty, down from no current row")
        << 0 << QList<int>{} << down << 1 << int(SearchResponse::NoMatch) << -1;
    QTest::newRow("empty, up from no current row")
        << 0 << QList<int>{} << up << -1 << int(SearchResponse::NoMatch) << -1;
    QTest::newRow("empty, up from a stale row")
        << 0 << QList<int>{} << up << 7 << int(SearchResponse::NoMatch) << -1;
    QTest::newRow("stale row, down wraps to the top")
        << 10 << twoAndSeven << down << 15 << int(SearchResponse::HitBottom) << 2;
    QTest::newRow("stale row, up starts at the last row")
        << 10 << twoAndSeven << up << 14 << int(SearchResponse::Match) << 7;
    QTest::newRow("stale row, up, no match")
        << 10 << QList<int>{} << up << 14 << int(SearchResponse::NoMatch) << -1;
    QTest::newRow("far before row 0, down starts at row 0")
        << 10 << twoAndSeven << down << -5 << int(SearchResponse::Match) << 2;
    QTest::newRow("far before row 0, up wraps at once")
        << 10 << twoAndSeven << up << -5 << int(SearchResponse::HitTop) << 7;
}

void SearcherTest::search()
{
    QFETCH(int, count);
    QFETCH(QList<int>, matching);
    QFETCH(int, direction);
    QFETCH(int, startRow);
    QFETCH(int, status);
    QFETCH(int, row);

    FakeSearchable searchable(count, matching);
    const ExactCondition condition(0, QStringLiteral("x"));
    Searcher searcher;
    QSignalSpy spy(&searcher, &Searcher::finished);

    searcher.search(&searchable, &condition, SearchDirection(direction), startRow);

    QCOMPARE(spy.count(), 1);
    const auto response = spy.at(0).at(0).value<SearchResponse>();
    QCOMPARE(int(response.status), status);
    QCOMPARE(response.row, row < 0 ? std::nullopt : std::optional<int>(row));

    // No row outside the log is tested, and none twice.
    const std::set<int> distinct(searchable.tested.cbegin(), searchable.tested.cend());
    QCOMPARE(int(distinct.size()), searchable.tested.size());
    for (int tested : searchable.tested) {
        QVERIFY2(tested >= 0 && tested < count, qPrintable(QString::number(tested)));
    }
    // Without a match every row is tested; a match ends the search at once.
    if (response.status == SearchResponse::NoMatch) {
        QCOMPARE(searchable.tested.size(), count);
    } else {
        QCOMPARE(searchable.tested.last(), *response.row);
    }
}

void SearcherTest::responseTypeIsRegistered()
{
    Searcher searcher;
    QVERIFY(QMetaType::type("SearchResponse") != QMetaType::UnknownType);

    // A queued connection copies the response through the meta-type system.
    QList<SearchResponse> received;
    QObject receiver;
    connect(
        &searcher, &Searcher::finished, &receiver,
        [&received](const SearchResponse &response) { received.append(response); },
        Qt::QueuedConnection);
    FakeSearchable searchable(3, {1});
    const ExactCondition condition(0, QStringLiteral("x"));
    searcher.search(&searchable, &condition, SearchDirection::Down, 0);
    QVERIFY(received.isEmpty());
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first(), (SearchResponse{SearchResponse::Match, 1}));
}

QTEST_GUILESS_MAIN(SearcherTest)
#include "searchertest.moc"
