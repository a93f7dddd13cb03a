// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/lineindex.h"
#include "lines/lineindexbuilder.h"

#include <QTest>

#include <random>

class LineIndexTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every start and end comes back as it was added, across blocks and segments, for short
    // lines (16-bit offsets) and blocks that span more than 64 KiB (32-bit offsets); a snapshot
    // keeps what it saw while the index goes on.
    void keepsEveryLine_data()
    {
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        QTest::newRow("log lines") << 1 << 300;
        QTest::newRow("long lines, wide blocks") << 1 << 5000;
        QTest::newRow("lines beyond 4 GiB in all") << 60000 << 70000;
    }
    void keepsEveryLine()
    {
        QFETCH(int, shortest);
        QFETCH(int, longest);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> length(shortest, longest);
        const int count = LineIndex::SegmentLines + 3 * LineIndex::BlockLines + 5;
        std::vector<qint64> ends;
        LineIndexBuilder builder;
        LineIndex early;
        qint64 end = 0;
        for (int i = 0; i < count; ++i) {
            end += length(random);
            ends.push_back(end);
            builder.addLine(end, i % 1000 == 999);
            if (i == LineIndex::SegmentLines - 2)
                early = builder.snapshot();
        }
        const LineIndex index = builder.snapshot();
        QCOMPARE(index.lineCount(), count);
        QCOMPARE(index.end(), end);
        for (int i = 0; i < count; ++i) {
            if (index.lineEnd(i) != ends[size_t(i)] ||
                index.lineStart(i) != (i == 0 ? 0 : ends[size_t(i) - 1]) ||
                index.isCut(i) != (i % 1000 == 999))
                QFAIL(qPrintable(QStringLiteral("line %1").arg(i)));
        }
        QCOMPARE(early.lineCount(), LineIndex::SegmentLines - 1);
        QCOMPARE(early.lineEnd(early.lineCount() - 1), ends[size_t(early.lineCount()) - 1]);
        QVERIFY(!early.isCut(999 + 1000 * (early.lineCount() / 1000)));
    }

    // Log lines cost little more than two bytes each; long lines never more than 4.5.
    void bytesPerLine_data()
    {
        QTest::addColumn<int>("lineBytes");
        QTest::addColumn<double>("most");
        QTest::newRow("150-byte lines") << 150 << 2.3;
        QTest::newRow("2000-byte lines") << 2000 << 4.5;
    }
    void bytesPerLine()
    {
        QFETCH(int, lineBytes);
        QFETCH(double, most);
        LineIndexBuilder builder;
        const int count = 10 * LineIndex::SegmentLines;
        for (int i = 1; i <= count; ++i)
            builder.addLine(qint64(i) * lineBytes);
        const LineIndex index = builder.snapshot();
        const double perLine = double(index.memoryBytes()) / count;
        QVERIFY2(perLine <= most, qPrintable(QString::number(perLine)));
    }

    void clearForgetsEverything()
    {
        LineIndexBuilder builder;
        builder.addLine(10, true);
        builder.clear();
        QCOMPARE(builder.lineCount(), 0);
        QCOMPARE(builder.end(), 0);
        builder.addLine(3);
        const LineIndex index = builder.snapshot();
        QCOMPARE(index.lineStart(0), 0);
        QCOMPARE(index.lineEnd(0), 3);
        QVERIFY(!index.isCut(0));
    }

    // The unfinished last line is one more line in the snapshot only, wherever it falls: first
    // of a block or of a segment, last of a block, a block that it makes wider than 64 KiB.
    void unfinishedLineIsInTheSnapshotOnly_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<qint64>("unfinishedBytes");
        QTest::newRow("no lines yet") << 0 << qint64(5);
        QTest::newRow("first of a block") << LineIndex::BlockLines << qint64(5);
        QTest::newRow("last of a block") << LineIndex::BlockLines - 1 << qint64(5);
        QTest::newRow("first of a segment") << LineIndex::SegmentLines << qint64(5);
        QTest::newRow("making its block wide") << 10 << qint64(100000);
        QTest::newRow("nothing after the last line") << 3 << qint64(0);
    }
    void unfinishedLineIsInTheSnapshotOnly()
    {
        QFETCH(int, lines);
        QFETCH(qint64, unfinishedBytes);
        LineIndexBuilder builder;
        for (int i = 1; i <= lines; ++i)
            builder.addLine(qint64(i) * 10);
        const qint64 end = builder.end();
        const LineIndex index = builder.snapshot(end + unfinishedBytes);
        const bool unfinished = unfinishedBytes > 0;
        QCOMPARE(index.lineCount(), lines + (unfinished ? 1 : 0));
        QCOMPARE(index.isLastLineUnfinished(), unfinished);
        QCOMPARE(index.end(), end + unfinishedBytes);
        for (int i = 0; i < lines; ++i) {
            if (index.lineEnd(i) != qint64(i + 1) * 10 || index.lineStart(i) != qint64(i) * 10)
                QFAIL(qPrintable(QStringLiteral("line %1").arg(i)));
        }
        if (unfinished) {
            QCOMPARE(index.lineStart(lines), end);
            QCOMPARE(index.lineEnd(lines), end + unfinishedBytes);
            QVERIFY(!index.isCut(lines));
        }
        // The builder goes on as if there were none; its line ends where the text did.
        QCOMPARE(builder.lineCount(), lines);
        builder.addLine(end + unfinishedBytes + 1);
        const LineIndex completed = builder.snapshot();
        QCOMPARE(completed.lineCount(), lines + 1);
        QVERIFY(!completed.isLastLineUnfinished());
        QCOMPARE(completed.lineEnd(lines), end + unfinishedBytes + 1);
    }
};

QTEST_GUILESS_MAIN(LineIndexTest)
#include "lineindextest.moc"
