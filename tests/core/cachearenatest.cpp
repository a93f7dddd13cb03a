// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cachearena.h"

#include <QTest>

#include <cstdint>
#include <cstring>

namespace
{

// True when all size bytes from data are zero; an empty range counts as zero.
bool isZero(const void *data, std::size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

class CacheArenaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOutZeroedSeparateAlignedMemory_data();
    void handsOutZeroedSeparateAlignedMemory();
    void startsAfreshAfterClear();
};

void CacheArenaTest::handsOutZeroedSeparateAlignedMemory_data()
{
    QTest::addColumn<QVector<int>>("sizes");

    QTest::newRow("small pieces") << QVector<int>{1, 3, 8, 17, 24, 100};
    QTest::newRow("pieces that fill several blocks")
        << QVector<int>{700'000, 700'000, 700'000, 700'000, 5};
    // A request of over two blocks must still be served, and the small requests after it must
    // still work.
    QTest::newRow("a piece larger than a block, then small ones")
        << QVector<int>{10, int(CacheArena::BlockSize) * 2 + 1, 10, 10};
    QTest::newRow("exactly a block") << QVector<int>{int(CacheArena::BlockSize), 1};
}

void CacheArenaTest::handsOutZeroedSeparateAlignedMemory()
{
    QFETCH(QVector<int>, sizes);

    CacheArena arena;
    QVector<unsigned char *> pieces;
    for (int i = 0; i < sizes.size(); ++i) {
        auto *piece = static_cast<unsigned char *>(arena.allocate(std::size_t(sizes.at(i))));
        QVERIFY(piece);
        // Every piece must be aligned for any scalar type, whatever size was asked before it.
        QCOMPARE(reinterpret_cast<std::uintptr_t>(piece) % alignof(std::max_align_t), 0u);
        QVERIFY(isZero(piece, std::size_t(sizes.at(i))));
        // Each piece is filled with its own number: a piece that overlaps another shows it.
        std::memset(piece, i + 1, std::size_t(sizes.at(i)));
        pieces.append(piece);
    }
    // After all pieces are written, only each piece's first and last byte are checked. A later
    // piece overlapping an earlier one would have overwritten at least one of them.
    for (int i = 0; i < sizes.size(); ++i) {
        const unsigned char *piece = pieces.at(i);
        QCOMPARE(int(piece[0]), i + 1);
        QCOMPARE(int(piece[sizes.at(i) - 1]), i + 1);
    }
}

void CacheArenaTest::startsAfreshAfterClear()
{
    CacheArena arena;
    // Both an ordinary piece and a full block are filled with 0xff before clear().
    std::memset(arena.allocate(1000), 0xff, 1000);
    std::memset(arena.allocate(CacheArena::BlockSize), 0xff, CacheArena::BlockSize);
    arena.clear();
    // New memory, zeroed like the first.
    for (int i = 0; i < 3; ++i) {
        // All three half-block pieces after clear() must read as zero, even if they reuse the
        // memory filled before.
        const void *piece = arena.allocate(CacheArena::BlockSize / 2);
        QVERIFY(isZero(piece, CacheArena::BlockSize / 2));
    }
}

QTEST_GUILESS_MAIN(CacheArenaTest)
#include "cachearenatest.moc"
