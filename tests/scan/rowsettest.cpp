// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/rowset.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

// Registers std::vector<int> with the meta-type system so that a QTest data column can carry the
// list of piece sizes.
Q_DECLARE_METATYPE(std::vector<int>)

namespace
{

// Appends rows to set in pieces of the given sizes, from a list of members.
void appendInPieces(RowSet &set, const std::vector<bool> &members, const std::vector<int> &pieces)
{
    size_t row = 0;
    // The loop cycles through pieces by index modulo its size, so {1, 63, 65, 3} appends 1, 63,
    // 65, 3, 1, 63 and so on rows until members runs out. With zero members the body never runs,
    // so pieces[i % pieces.size()] is never read.
    for (size_t i = 0; row < members.size(); ++i) {
        // The last piece is cut to the rows that are left: 700 rows in pieces of 64 end with a
        // piece of 700 - 10 * 64 = 60.
        const int count = std::min(pieces[i % pieces.size()], int(members.size() - row));
        // One 64-bit word for each started group of 64 rows, so 65 rows take (65 + 63) / 64 = 2
        // words; row r of the piece is bit r % 64 of word r / 64.
        std::vector<quint64> bits(size_t(count + 63) / 64, 0);
        for (int bit = 0; bit < count; ++bit) {
            if (members[row + size_t(bit)]) {
                bits[size_t(bit) / 64] |= quint64(1) << (bit % 64);
            }
        }
        // Bits past the piece's rows must not count.
        if (count % 64 != 0) {
            // For a piece of 65 rows, 65 % 64 is 1, so bits 1 to 63 of the second word are set to
            // one; only append reading just count bits keeps those ones out of count() and rank().
            bits.back() |= ~quint64(0) << (count % 64);
        }
        set.append(bits.data(), count);
        row += size_t(count);
    }
}

} // namespace

class RowSetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ranksAndSelectsAsAList_data();
    void ranksAndSelectsAsAList();
    void clearGivesMemoryBack();
    void truncatedSetGrowsAgainAsAList_data();
    void truncatedSetGrowsAgainAsAList();
};

void RowSetTest::ranksAndSelectsAsAList_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("percent");
    QTest::addColumn<std::vector<int>>("pieces");

    QTest::newRow("empty") << 0 << 50 << std::vector<int>{64};
    QTest::newRow("every row, whole words") << 4096 << 100 << std::vector<int>{64};
    QTest::newRow("no row, odd pieces") << 3000 << 0 << std::vector<int>{7, 100};
    QTest::newRow("sparse, across many blocks") << 20000 << 1 << std::vector<int>{4096, 13};
    QTest::newRow("half, pieces that cut words") << 5000 << 50 << std::vector<int>{1, 63, 65, 3};
    QTest::newRow("dense, one row at a time") << 700 << 95 << std::vector<int>{1};
}

void RowSetTest::ranksAndSelectsAsAList()
{
    QFETCH(int, rows);
    QFETCH(int, percent);
    QFETCH(std::vector<int>, pieces);

    // The seed depends only on the data row, so each row draws the same members on every run and a
    // failure repeats.
    QRandomGenerator random(quint32(rows + percent));
    std::vector<bool> members(static_cast<size_t>(rows), false);
    std::vector<int> list;
    for (int row = 0; row < rows; ++row) {
        // bounded(100) gives 0 to 99, so a percent of 0 makes no member and 100 makes every row a
        // member.
        members[size_t(row)] = int(random.bounded(100)) < percent;
        if (members[size_t(row)]) {
            list.push_back(row);
        }
    }
    RowSet set;
    appendInPieces(set, members, pieces);

    QCOMPARE(set.size(), rows);
    QCOMPARE(set.count(), int(list.size()));
    int rank = 0;
    // The loop runs up to row == rows, so it also checks that rank(size()) equals the number of
    // members; rank(row) counts members strictly before row.
    for (int row = 0; row <= rows; ++row) {
        QCOMPARE(set.rank(row), rank);
        if (row < rows) {
            QCOMPARE(set.contains(row), bool(members[size_t(row)]));
            rank += members[size_t(row)] ? 1 : 0;
        }
    }
    // Rows outside 0 to size() - 1 are never members.
    QVERIFY(!set.contains(-1));
    QVERIFY(!set.contains(rows));
    // In order, as a view paints, and out of order.
    for (size_t i = 0; i < list.size(); ++i) {
        QCOMPARE(set.select(int(i)), list[i]);
    }
    // Walks i from list.size() - 1 down to 0; the i-- > 0 test ends the loop before the unsigned
    // index wraps.
    for (size_t i = list.size(); i-- > 0;) {
        QCOMPARE(set.select(int(i)), list[i]);
    }
    // The !list.empty() guard keeps bounded() from being called with 0 when a row has no members.
    for (int i = 0; i < 200 && !list.empty(); ++i) {
        const int index = int(random.bounded(quint32(list.size())));
        QCOMPARE(set.select(index), list[size_t(index)]);
    }
    // At most a bit and a little per row.
    QVERIFY(set.memoryBytes() <= 2 * (rows / 8 + 64));
}

void RowSetTest::clearGivesMemoryBack()
{
    RowSet set;
    // 1024 words with every bit set make 65536 rows that are all members.
    std::vector<quint64> bits(1024, ~quint64(0));
    set.append(bits.data(), 1024 * 64);
    QCOMPARE(set.count(), 1024 * 64);
    set.clear();
    QCOMPARE(set.size(), 0);
    QCOMPARE(set.count(), 0);
    // After clear() the set holds no memory at all, not just zero rows.
    QCOMPARE(set.memoryBytes(), qint64(0));
    // The set must take appends again after clear(): three rows from all-ones words are all
    // members, and the ones past row 3 are not read.
    set.append(bits.data(), 3);
    QCOMPARE(set.select(2), 2);
    QCOMPARE(set.rank(3), 3);
}

void RowSetTest::truncatedSetGrowsAgainAsAList_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("keep");
    // Each data row gives the size built and the size kept by truncate(); "nothing to cut" keeps
    // every row.
    QTest::newRow("last row of a word") << 128 << 127;
    QTest::newRow("last row, mid word") << 100 << 99;
    QTest::newRow("to a block boundary") << 1500 << 512;
    QTest::newRow("into an earlier block") << 5000 << 777;
    QTest::newRow("to nothing") << 300 << 0;
    QTest::newRow("nothing to cut") << 70 << 70;
}

// What the filter proxy does to decide its last row again: forget it, then append the new
// decision; ranks and selects stay those of the list of members.
void RowSetTest::truncatedSetGrowsAgainAsAList()
{
    QFETCH(int, rows);
    QFETCH(int, keep);
    QRandomGenerator random(quint32(rows * 31 + keep));
    std::vector<bool> members(static_cast<size_t>(rows), false);
    for (size_t row = 0; row < members.size(); ++row) {
        members[row] = random.bounded(2) == 1;
    }
    RowSet set;
    // Built in whole words of 64, so every truncate() point but a multiple of 64 cuts a word in
    // the middle.
    appendInPieces(set, members, {64});
    set.truncate(keep);
    QCOMPARE(set.size(), keep);
    // The list of members is cut the same way, so it stays the model the set is checked against.
    members.resize(size_t(keep));
    QCOMPARE(set.count(), int(std::count(members.cbegin(), members.cend(), true)));
    // Each added row is a member with a chance of about one in three, since bounded(3) gives 0, 1
    // or 2.
    std::vector<bool> more(600);
    for (size_t row = 0; row < more.size(); ++row) {
        more[row] = random.bounded(3) == 0;
    }
    // Pieces of 1, 63 and 200 rows start in the middle of a word after a truncate() that left a
    // partial word.
    appendInPieces(set, more, {1, 63, 200});
    members.insert(members.end(), more.cbegin(), more.cend());

    QCOMPARE(set.size(), int(members.size()));
    int rank = 0;
    // One pass checks rank and contains for each row, and at each member row that select of its
    // rank gives that row back.
    for (int row = 0; row < int(members.size()); ++row) {
        QCOMPARE(set.rank(row), rank);
        QCOMPARE(set.contains(row), bool(members[size_t(row)]));
        if (members[size_t(row)]) {
            QCOMPARE(set.select(rank), row);
            ++rank;
        }
    }
    // count() must equal the number of members found, so truncate() left no stale count.
    QCOMPARE(set.count(), rank);
}

QTEST_GUILESS_MAIN(RowSetTest)
#include "rowsettest.moc"
