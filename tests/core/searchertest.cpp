// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/searcher.h"

#include "records/recordview.h"
#include "scan/recordpredicate.h"
#include "scan/rowscan.h"
#include "scan/scanpool.h"
#include "stringlineprovider.h"
#include "testsupport.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <set>

namespace
{

// Rows of which the given ones pass; records every row tested, from whichever thread.
class FakePredicate : public RecordPredicate
{
public:
    explicit FakePredicate(const QList<int> &passing)
        : m_passing(passing.cbegin(), passing.cend())
    {}

    std::unique_ptr<Tester> tester() const override { return std::make_unique<RowTester>(*this); }

    std::vector<int> tested() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tested;
    }

private:
    class RowTester : public Tester
    {
    public:
        explicit RowTester(const FakePredicate &predicate)
            : m_predicate(predicate)
        {}
        bool test(const RecordView &record) override
        {
            const int row = record.record().value();
            std::lock_guard<std::mutex> lock(m_predicate.m_mutex);
            m_predicate.m_tested.push_back(row);
            return m_predicate.m_passing.count(row) > 0;
        }

    private:
        const FakePredicate &m_predicate;
    };

    const std::set<int> m_passing;
    mutable std::mutex m_mutex;
    mutable std::vector<int> m_tested;
};

// Passes lines that contain "hit"; the test of one row (the first one unless told) waits until
// it is let go, so that the search is still running while the test looks at it or changes the
// log.
class GatedPredicate : public RecordPredicate
{
public:
    explicit GatedPredicate(int gatedRow = 0)
        : m_gatedRow(gatedRow)
    {}
    std::unique_ptr<Tester> tester() const override { return std::make_unique<GateTester>(*this); }
    void open() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

private:
    class GateTester : public Tester
    {
    public:
        explicit GateTester(const GatedPredicate &predicate)
            : m_predicate(predicate)
        {}
        bool test(const RecordView &record) override
        {
            if (record.record().value() == m_predicate.m_gatedRow) {
                std::unique_lock<std::mutex> lock(m_predicate.m_mutex);
                m_predicate.m_opened.wait(lock, [this] { return m_predicate.m_open; });
            }
            return record.text().contains(QLatin1String("hit"));
        }

    private:
        const GatedPredicate &m_predicate;
    };
    const int m_gatedRow;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_opened;
    mutable bool m_open = false;
};

} // namespace

class SearcherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void search_data();
    void search();
    void newSearchOrStopEndsTheOneRunning();
    void progressComesBeforeTheFirstChunkIsDone();
    void lastLineChangedDuringASearchIsTestedAgain_data();
    void lastLineChangedDuringASearchIsTestedAgain();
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
    const int chunk = RowScan::ChunkRows;
    const int many = 3 * chunk + 100;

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
    // Over many chunks, which the threads finish in any order: the first row in search order
    // wins, not the first one found.
    QTest::newRow("chunks, down: the nearest after the start, not an earlier chunk's")
        << many << QList<int>{10, 2 * chunk + 5, 3 * chunk + 1} << down << chunk + 7
        << int(SearchResponse::Match) << 2 * chunk + 5;
    QTest::newRow("chunks, up: the nearest before the start, the highest of its chunk")
        << many << QList<int>{10, chunk + 3, chunk + 9, 3 * chunk + 50} << up << 2 * chunk
        << int(SearchResponse::Match) << chunk + 9;
    QTest::newRow("chunks, down, wrapped: the first from the top")
        << many << QList<int>{chunk - 1, chunk + 1} << down << 2 * chunk
        << int(SearchResponse::HitBottom) << chunk - 1;
    QTest::newRow("chunks, up, wrapped: the last from the bottom")
        << many << QList<int>{2 * chunk, 3 * chunk + 99} << up << chunk
        << int(SearchResponse::HitTop) << 3 * chunk + 99;
    QTest::newRow("chunks, no match")
        << many << QList<int>{} << up << chunk << int(SearchResponse::NoMatch) << -1;
}

void SearcherTest::search()
{
    QFETCH(int, count);
    QFETCH(QList<int>, matching);
    QFETCH(int, direction);
    QFETCH(int, startRow);
    QFETCH(int, status);
    QFETCH(int, row);

    StringLineProvider source(TestSupport::numberedLines(0, count));
    ScanPool pool(2);
    Searcher searcher(&pool);
    auto predicate = std::make_shared<FakePredicate>(matching);
    QSignalSpy spy(&searcher, &Searcher::finished);
    QSignalSpy progress(&searcher, &Searcher::progressChanged);

    searcher.search(RecordReader::linePerRecord(source.reader()), count, predicate,
                    SearchDirection(direction), RecordRow(startRow));
    QVERIFY(searcher.isSearching());
    // The answer comes from the event loop, never before search() returns.
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!searcher.isSearching());
    const auto response = spy.at(0).at(0).value<SearchResponse>();
    QCOMPARE(int(response.status), status);
    QCOMPARE(response.row, row < 0 ? std::nullopt : std::optional<int>(row));
    // The last progress says the search ended.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0), progress.last().at(1));

    // No row outside the log is tested, and none twice; without a match, every row once.
    const std::vector<int> tested = predicate->tested();
    const std::set<int> distinct(tested.cbegin(), tested.cend());
    QCOMPARE(distinct.size(), tested.size());
    for (int testedRow : tested) {
        QVERIFY2(testedRow >= 0 && testedRow < count, qPrintable(QString::number(testedRow)));
    }
    if (response.status == SearchResponse::NoMatch) {
        QCOMPARE(int(tested.size()), count);
    }
    // Nothing more comes for it: the next search answers, and only it.
    searcher.search(RecordReader::linePerRecord(source.reader()), count,
                    std::make_shared<FakePredicate>(QList<int>{}), SearchDirection::Down,
                    RecordRow(0));
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::NoMatch, std::nullopt}));
}

void SearcherTest::newSearchOrStopEndsTheOneRunning()
{
    const int count = 50 * RowScan::ChunkRows;
    StringLineProvider source(TestSupport::numberedLines(0, count));
    const RecordReader reader = RecordReader::linePerRecord(source.reader());
    ScanPool pool(2);
    Searcher searcher(&pool);
    QSignalSpy spy(&searcher, &Searcher::finished);
    QSignalSpy progress(&searcher, &Searcher::progressChanged);

    // Only the last of two searches answers.
    searcher.search(reader, count, std::make_shared<FakePredicate>(QList<int>{count - 1}),
                    SearchDirection::Down, RecordRow(0));
    searcher.search(reader, count, std::make_shared<FakePredicate>(QList<int>{5}),
                    SearchDirection::Down, RecordRow(0));
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<SearchResponse>(), (SearchResponse{SearchResponse::Match, 5}));

    // A stopped search says so and answers nothing.
    progress.clear();
    searcher.search(reader, count, std::make_shared<FakePredicate>(QList<int>{}),
                    SearchDirection::Up, RecordRow(count - 1));
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.at(0), (QList<QVariant>{qint64(0), qint64(count)}));
    searcher.stop();
    QVERIFY(!searcher.isSearching());
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.at(1), (QList<QVariant>{qint64(0), qint64(0)}));
    // The next search answers, and only it.
    searcher.search(reader, count, std::make_shared<FakePredicate>(QList<int>{count - 2}),
                    SearchDirection::Up, RecordRow(count - 1));
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::Match, count - 2}));
}

// However slow the test of a row, the search tells its progress as it goes: a row in the middle
// of the first chunk is held until the progress before it was told.
void SearcherTest::progressComesBeforeTheFirstChunkIsDone()
{
    const int count = 2 * RowScan::ChunkRows;
    const int held = RowScan::ChunkRows / 2;
    StringLineProvider source(TestSupport::numberedLines(0, count));
    ScanPool pool(1);
    auto predicate = std::make_shared<GatedPredicate>(held);
    // Let go whatever happens, before the pool waits for its thread.
    const auto letGo = qScopeGuard([&predicate] { predicate->open(); });
    Searcher searcher(&pool);
    QSignalSpy spy(&searcher, &Searcher::finished);
    QSignalSpy progress(&searcher, &Searcher::progressChanged);

    searcher.search(RecordReader::linePerRecord(source.reader()), count, predicate,
                    SearchDirection::Down, RecordRow(0));
    QTRY_VERIFY(!progress.isEmpty() &&
                progress.last().at(0).toLongLong() >= ScanPool::FirstPieceRows);
    QVERIFY(progress.last().at(0).toLongLong() <= held);
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(count));
    QVERIFY(spy.isEmpty());

    predicate->open();
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).value<SearchResponse>(),
             (SearchResponse{SearchResponse::NoMatch, std::nullopt}));
    QCOMPARE(progress.last(), (QList<QVariant>{qint64(count), qint64(count)}));
}

void SearcherTest::responseTypeIsRegistered()
{
    ScanPool pool(1);
    Searcher searcher(&pool);
    QVERIFY(QMetaType::type("SearchResponse") != QMetaType::UnknownType);

    // A queued connection copies the response through the meta-type system.
    QList<SearchResponse> received;
    QObject receiver;
    connect(
        &searcher, &Searcher::finished, &receiver,
        [&received](const SearchResponse &response) { received.append(response); },
        Qt::QueuedConnection);
    StringLineProvider source(TestSupport::numberedLines(0, 3));
    searcher.search(RecordReader::linePerRecord(source.reader()), 3,
                    std::make_shared<FakePredicate>(QList<int>{1}), SearchDirection::Down,
                    RecordRow(0));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first(), (SearchResponse{SearchResponse::Match, 1}));
}

void SearcherTest::lastLineChangedDuringASearchIsTestedAgain_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("status");
    // The log: a, b, c; the last line becomes "c hit" while the search runs.
    QTest::newRow("down, before the wrap")
        << int(SearchDirection::Down) << 1 << int(SearchResponse::Match);
    QTest::newRow("up, after the wrap")
        << int(SearchDirection::Up) << 1 << int(SearchResponse::HitTop);
}

// The unfinished last line grows into a match while a search runs that tested its old text: the
// search tests it again and lands on it.
void SearcherTest::lastLineChangedDuringASearchIsTestedAgain()
{
    QFETCH(int, direction);
    QFETCH(int, startRow);
    QFETCH(int, status);
    StringLineProvider source({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    ScanPool pool(2);
    Searcher searcher(&pool);
    auto predicate = std::make_shared<GatedPredicate>();
    QSignalSpy spy(&searcher, &Searcher::finished);
    searcher.search(RecordReader::linePerRecord(source.reader()), 3, predicate,
                    SearchDirection(direction), RecordRow(startRow));
    source.changeLastLine(QStringLiteral("c hit"));
    searcher.testAgain(RecordReader::linePerRecord(source.reader()), RecordRow(2));
    predicate->open();
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    const auto response = spy.at(0).at(0).value<SearchResponse>();
    QCOMPARE(int(response.status), status);
    QCOMPARE(response.row, std::optional<int>(2));

    // Once the search has ended, there is nothing to test again.
    searcher.testAgain(RecordReader::linePerRecord(source.reader()), RecordRow(2));
    QVERIFY(!searcher.isSearching());
}

QTEST_GUILESS_MAIN(SearcherTest)
#include "searchertest.moc"
