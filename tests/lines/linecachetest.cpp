// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linecache.h"
#include "lines/linescanner.h"
#include "lines/spoolbytes.h"

#include <QTest>

namespace
{

QByteArray numberedLine(int i)
{
    return "line " + QByteArray::number(i) + ' ' + QByteArray(i % 50, 'z') + '\n';
}

} // namespace

class LineCacheTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reading every line in turn, then jumping about, keeps the decoded text within the budget,
    // and each line is right whether it was decoded again or not.
    void staysWithinItsBudget()
    {
        auto bytes = std::make_shared<SpoolBytes>();
        LineScanner scanner;
        constexpr int count = 20000;
        for (int i = 0; i < count; ++i) {
            const QByteArray line = numberedLine(i);
            bytes->append(line.constData(), line.size(), nullptr);
        }
        // Every line ends in a newline, so this scan finds all 20000 lines.
        QVERIFY(scanner.scan(*bytes, bytes->size(), bytes->size()));
        // 64 << 10 is 65536 bytes of decoded text.
        constexpr qint64 budget = 64 << 10;
        LineCache cache(budget);
        cache.setReader(
            LineReader(scanner.index().snapshot(), bytes, LineReader::Terminators::Stripped),
            false);
        bool stale = false;
        qint64 most = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int j = 0; j < count; ++j) {
                // The first pass reads in order. The second multiplies by 7919 modulo 20000, and
                // since 7919 shares no factor with 20000 it still visits every line once, in
                // scattered order: j = 1, 2, 3 give 7919, 15838 and 3757.
                const int i = pass == 0 ? j : (j * 7919) % count;
                // A line counts as wrong if its text differs or if it comes back marked stale; the
                // message names the line.
                if (cache.line(i, &stale) != QString::fromUtf8(numberedLine(i).chopped(1)) || stale)
                    QFAIL(qPrintable(QStringLiteral("line %1").arg(i)));
                // Keeps the highest memory seen over both passes, not just the final figure.
                most = std::max(most, cache.memoryBytes());
            }
        }
        // The peak may pass the budget by 2 * 256 * 120 = 61440 bytes, so it must stay at or below
        // 126976.
        QVERIFY2(most <= budget + 2 * 256 * 120, qPrintable(QString::number(most)));
    }

    // Lines appended after a group was decoded are read with it once the reader grew; a group
    // that was complete stays decoded.
    void growthKeepsCompleteGroups()
    {
        auto bytes = std::make_shared<SpoolBytes>();
        LineScanner scanner;
        const auto add = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const QByteArray line = numberedLine(i);
                bytes->append(line.constData(), line.size(), nullptr);
            }
            QVERIFY(scanner.scan(*bytes, bytes->size(), bytes->size()));
        };
        add(0, 300);
        LineCache cache;
        cache.setReader(
            LineReader(scanner.index().snapshot(), bytes, LineReader::Terminators::Stripped),
            false);
        bool stale = false;
        QCOMPARE(cache.line(0, &stale).toString(), QString::fromUtf8(numberedLine(0).chopped(1)));
        QCOMPARE(cache.line(299, &stale).toString(),
                 QString::fromUtf8(numberedLine(299).chopped(1)));
        const qint64 decoded = cache.memoryBytes();
        add(300, 600);
        cache.setReader(
            LineReader(scanner.index().snapshot(), bytes, LineReader::Terminators::Stripped), true);
        // After growing with true, some decoded text must remain and some must have been dropped.
        QVERIFY(cache.memoryBytes() > 0 && cache.memoryBytes() < decoded);
        for (int i = 0; i < 600; ++i)
            QCOMPARE(cache.line(i, &stale).toString(),
                     QString::fromUtf8(numberedLine(i).chopped(1)));
        // stale is overwritten by every call, so this checks only the last read.
        QVERIFY(!stale);
    }

    // The unfinished last line ends a full group: once it grew, the line has its new text.
    void unfinishedLastLineOfAFullGroupGrows_data()
    {
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<QStringList>("after"); // the lines from the unfinished one on
        QTest::newRow("more text, still unfinished")
            << QByteArray(" and more") << QStringList{QStringLiteral("unfinished and more")};
        QTest::newRow("its newline, and lines after it")
            << QByteArray(" and done\nnext\n")
            << QStringList{QStringLiteral("unfinished and done"), QStringLiteral("next")};
    }
    void unfinishedLastLineOfAFullGroupGrows()
    {
        QFETCH(QByteArray, added);
        QFETCH(QStringList, after);
        auto bytes = std::make_shared<SpoolBytes>();
        LineScanner scanner;
        const auto add = [&](const QByteArray &text) {
            bytes->append(text.constData(), text.size(), nullptr);
            QVERIFY(scanner.scan(*bytes, bytes->size(), bytes->size()));
        };
        // With the text after the last newline as a line of its own, as a file source shows it.
        const auto reader = [&] {
            const qint64 end = bytes->size();
            // If the bytes reach past the last newline the scanner indexed, the snapshot is given
            // the full size so the tail counts as a line; -1 is passed otherwise.
            return LineReader(scanner.index().snapshot(end > scanner.index().end() ? end : -1),
                              bytes, LineReader::Terminators::Stripped);
        };
        // GroupLines - 1 complete lines followed by "unfinished", which has no newline, put the
        // unfinished line in the last slot of the first group.
        for (int i = 0; i < LineCache::GroupLines - 1; ++i)
            add(numberedLine(i));
        add("unfinished");
        LineCache cache;
        cache.setReader(reader(), false);
        const int last = LineCache::GroupLines - 1;
        QCOMPARE(cache.reader().lineCount(), LineCache::GroupLines);
        bool stale = false;
        QCOMPARE(cache.line(0, &stale).toString(), QString::fromUtf8(numberedLine(0).chopped(1)));
        QCOMPARE(cache.line(last, &stale).toString(), QStringLiteral("unfinished"));

        add(added);
        // The check allows for growth both when the line is still open and when its newline
        // arrives with more lines. In the second row the count becomes last + 2.
        QVERIFY(cache.grow(reader()));
        QCOMPARE(cache.reader().lineCount(), last + after.size());
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(cache.line(last + i, &stale).toString(), after.at(i));
        // The complete line just before the one that grew must still read correctly.
        QCOMPARE(cache.line(last - 1, &stale).toString(),
                 QString::fromUtf8(numberedLine(last - 1).chopped(1)));
        QVERIFY(!stale);
    }

    // A group too large to decode at once gives the line asked for by itself.
    void largeGroupsGiveSingleLines()
    {
        auto bytes = std::make_shared<SpoolBytes>();
        const QByteArray text = QByteArray(LineCache::largestGroupBytes, 'L') + "\nshort\n";
        bytes->append(text.constData(), text.size(), nullptr);
        LineScanner scanner;
        QVERIFY(scanner.scan(*bytes, bytes->size(), bytes->size()));
        LineCache cache;
        cache.setReader(
            LineReader(scanner.index().snapshot(), bytes, LineReader::Terminators::Stripped),
            false);
        bool stale = false;
        QCOMPARE(cache.line(1, &stale).toString(), QStringLiteral("short"));
        QVERIFY(cache.memoryBytes() < 4096);
        QCOMPARE(cache.line(0, &stale).size(), int(LineCache::largestGroupBytes));
    }
};

QTEST_GUILESS_MAIN(LineCacheTest)
#include "linecachetest.moc"
