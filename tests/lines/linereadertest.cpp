// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linereader.h"
#include "lines/filebytes.h"
#include "lines/linescanner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

QString lineText(const LineReader::Lines &lines, int i)
{
    // starts has one entry more than there are lines, so line i runs from starts[i] to starts[i +
    // 1].
    return lines.text.mid(lines.starts[size_t(i)],
                          lines.starts[size_t(i) + 1] - lines.starts[size_t(i)]);
}

QByteArray numberedLine(int i)
{
    // i % 97 letters x vary the length, and the trailing "é" (two UTF-8 bytes) makes every line
    // decode a multi-byte character.
    return "line " + QByteArray::number(i) + ' ' + QByteArray(i % 97, 'x') + " \xC3\xA9\n";
}

} // namespace

class LineReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a new temporary directory, so no file is left over from an earlier test.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("log"));
    }

    // The file changes under a reader of its old lines: the read says so and hands out nothing,
    // whatever took the lines' place.
    void staleWhenTheFileChanged_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("marked");
        QTest::newRow("cut short") << QByteArray("one\n") << false;
        QTest::newRow("newlines elsewhere") << QByteArray("on\ne\ntwo\nthree\n") << false;
        QTest::newRow("a line lost its newline") << QByteArray("one\ntwo\nthreeX") << false;
        QTest::newRow("same bytes, marked stale by the source")
            << QByteArray("one\ntwo\nthree\n") << true;
    }
    void staleWhenTheFileChanged()
    {
        QFETCH(QByteArray, after);
        QFETCH(bool, marked);
        const QByteArray before = "one\ntwo\nthree\n";
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(before), qint64(before.size()));
        QVERIFY(file.flush());
        auto bytes = openBytes();
        LineScanner scanner;
        // Indexes the three lines of the 14 bytes first written.
        QVERIFY(scanner.scan(*bytes, before.size()));
        const LineReader reader(scanner.index().snapshot(), bytes,
                                LineReader::Terminators::Stripped);
        LineReader::Lines lines;
        QCOMPARE(reader.read(0, 3, lines), LineReader::Status::Ok);
        QCOMPARE(lineText(lines, 2), QStringLiteral("three"));
        QByteArray raw;
        QCOMPARE(reader.readBytes(1, 2, raw), LineReader::Status::Ok);
        QCOMPARE(raw, QByteArray("two\nthree\n"));

        // Rewrites the same file in place, so the bytes opened earlier now hold the new contents.
        // Each row keeps or changes the size differently, and the last row keeps the bytes
        // identical.
        QVERIFY(file.resize(0));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(after), qint64(after.size()));
        QVERIFY(file.flush());
        if (marked)
            bytes->markStale();
        // Both the decoded and the raw read refuse the old lines.
        QCOMPARE(reader.read(0, 3, lines), LineReader::Status::Stale);
        QCOMPARE(reader.readBytes(0, 3, raw), LineReader::Status::Stale);
    }

    // The text after a file's last newline is its unfinished last line: read, in bytes too, as
    // it stands, without a newline. Once its bytes end in a newline, the file changed.
    void unfinishedLastLineAsItStands_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("stale");
        QTest::newRow("unchanged") << QByteArray("a 1\nb 2\nc 3") << false;
        QTest::newRow("completed and followed by more")
            << QByteArray("a 1\nb 2\nc 3 more\nd 4\n") << false;
        QTest::newRow("a newline at its end") << QByteArray("a 1\nb 2\nc \n") << true;
    }
    void unfinishedLastLineAsItStands()
    {
        QFETCH(QByteArray, after);
        QFETCH(bool, stale);
        const QByteArray before = "a 1\nb 2\nc 3";
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(before), qint64(before.size()));
        QVERIFY(file.flush());
        auto bytes = openBytes();
        LineScanner scanner;
        QVERIFY(scanner.scan(*bytes, before.size()));
        // before has no final newline; passing its size to snapshot makes "c 3" the third line.
        const LineReader reader(scanner.index().snapshot(before.size()), bytes,
                                LineReader::Terminators::Stripped);
        QCOMPARE(reader.lineCount(), 3);
        QVERIFY(file.resize(0));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(after), qint64(after.size()));
        QVERIFY(file.flush());

        LineReader::Lines lines;
        QByteArray raw;
        const LineReader::Status expected =
            stale ? LineReader::Status::Stale : LineReader::Status::Ok;
        QCOMPARE(reader.read(1, 2, lines), expected);
        QCOMPARE(reader.readBytes(1, 2, raw), expected);
        if (!stale) {
            QCOMPARE(lineText(lines, 1), QStringLiteral("c 3"));
            // The newline between b and c stays in the raw bytes; none follows the unfinished c.
            QCOMPARE(raw, QByteArray("b 2\nc 3"));
        }
    }

    // Readers on several threads read ranges of lines while the lines are still being found and
    // handed over: each reads exactly the lines of its snapshot (ThreadSanitizer checks the
    // sharing).
    void concurrentReadersWhileIndexing()
    {
        constexpr int count = 60000;
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += numberedLine(i);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(text.size()));
        file.close();
        auto bytes = openBytes();

        std::mutex mutex;
        // Writers replace this reader and readers copy it, both under the mutex, so each read runs
        // on a private copy outside the lock.
        LineReader latest; // guarded by mutex: the hand-over
        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < 3; ++r) {
            readers.emplace_back([&, r] {
                LineReader::Lines lines;
                // Each thread starts its own linear congruential sequence from its number, so the
                // threads pick different ranges.
                unsigned seed = unsigned(r);
                while (!done.load()) {
                    LineReader reader;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        reader = latest;
                    }
                    // Nothing has been handed over before the first scan step.
                    if (reader.lineCount() == 0)
                        continue;
                    seed = seed * 1103515245 + 12345;
                    const int first = int(seed % unsigned(reader.lineCount()));
                    // A range is at most 500 lines and never runs past the snapshot's last line.
                    const int n = std::min(500, reader.lineCount() - first);
                    // The file never changes during this test, so any status other than Ok is a
                    // failure.
                    if (reader.read(first, n, lines) != LineReader::Status::Ok) {
                        ++failures;
                        continue;
                    }
                    for (int i = 0; i < n; ++i) {
                        if (lineText(lines, i) !=
                            QString::fromUtf8(numberedLine(first + i).chopped(1)))
                            ++failures;
                    }
                }
            });
        }
        LineScanner scanner;
        qint64 available = 0;
        while (available < text.size()) {
            // Lets the scanner see 4096 more bytes at a time and hands each new snapshot over at
            // once, so readers work while lines are still being found.
            available = std::min<qint64>(available + 4096, text.size());
            scanner.scan(*bytes, available);
            const LineReader reader(scanner.index().snapshot(), bytes,
                                    LineReader::Terminators::Stripped);
            std::lock_guard<std::mutex> lock(mutex);
            latest = reader;
        }
        // Readers stop only after the whole file has been scanned.
        done = true;
        for (std::thread &reader : readers)
            reader.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(scanner.index().lineCount(), count);
    }

private:
    // The bytes of the test's file, read where they lie as a file source reads them.
    std::shared_ptr<FileBytes> openBytes() const
    {
        // The descriptor is opened read-only and is not inherited by child processes.
        return std::make_shared<FileBytes>(
            ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(LineReaderTest)
#include "linereadertest.moc"
