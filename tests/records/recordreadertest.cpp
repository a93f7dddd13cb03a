// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/recordreader.h"
#include "records/recordview.h"

#include "lines/bytesource.h"
#include "lines/linescanner.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <type_traits>

// A view row is no record, and a line no record either: the types keep them apart.
static_assert(!std::is_convertible_v<ViewRow, RecordRow>);
static_assert(!std::is_convertible_v<RecordRow, ViewRow>);
static_assert(!std::is_convertible_v<LogLine, RecordRow>);
static_assert(!std::is_convertible_v<int, RecordRow>);
static_assert(!std::is_convertible_v<RecordRow, int>);

namespace
{

// Bytes in memory that a test may change under its readers, as a file changes under a log's.
class ArrayBytes : public ByteSource
{
public:
    explicit ArrayBytes(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}
    qint64 read(qint64 offset, char *out, qint64 size) const override
    {
        const qint64 count = std::max<qint64>(0, std::min(size, m_bytes.size() - offset));
        std::memcpy(out, m_bytes.constData() + offset, size_t(count));
        return count;
    }
    QByteArray m_bytes;
};

enum class Ending
{
    // A file read to its end: the text after the last newline is its unfinished last line.
    Unfinished,
    // An input that ended: the text after the last newline is a line of its own.
    Ended,
};

struct Log
{
    std::shared_ptr<ArrayBytes> bytes;
    LineReader lines;
};

Log makeLog(const QByteArray &text, int longest, LineReader::Terminators terminators, Ending ending)
{
    auto bytes = std::make_shared<ArrayBytes>(text);
    LineScanner scanner(longest);
    if (!scanner.scan(*bytes, text.size(), text.size() + 1))
        qFatal("the scan of the test log failed");
    if (ending == Ending::Ended)
        scanner.endLine(*bytes);
    const LineIndex index = ending == Ending::Unfinished ? scanner.index().snapshot(text.size())
                                                         : scanner.index().snapshot();
    return {bytes, LineReader(index, bytes, terminators)};
}

QString lineText(const LineReader::Lines &lines, int i)
{
    return lines.text.mid(lines.starts[size_t(i)],
                          lines.starts[size_t(i) + 1] - lines.starts[size_t(i)]);
}

} // namespace

class RecordReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every record reads as the line reader reads its line: the same text, whatever the bytes,
    // and the same verdict when the bytes are no longer those lines.
    void textAsTheLinesRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("longest");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QByteArray>("changedTo");

        const auto stripped = [](const char *name, const QByteArray &text, int longest = 1000) {
            QTest::newRow(name) << text << longest << false << false << QByteArray();
        };
        stripped("plain lines", "one\ntwo\nthree\n");
        stripped("CR LF line ends", "one\r\ntwo\r\n\r\nthree\r\n");
        stripped("a carriage return within a line", "a\rb\nc\r\r\n\r\n");
        stripped("invalid UTF-8", "ok\n\xC3\n\xFF\xFE\n\xE2\x82\nend \xF0\x9F\x98\n");
        stripped("a byte order mark", "\xEF\xBB\xBF"
                                      "first\n\xEF\xBB\xBF"
                                      "second\n");
        stripped("characters beyond the BMP", "\xF0\x9F\x98\x80 smile\n\xF4\x8F\xBF\xBF\n");
        stripped("empty lines", "\n\n\n");
        stripped("an unfinished last line", "one\ntwo\nthr");
        stripped("an unfinished last line of a CR", "one\n\r");
        stripped("overlong lines cut", "abcdefghij\nabc\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n", 4);
        stripped("an overlong unfinished line", "abcdefghijklm", 5);
        QTest::newRow("kept terminators")
            << QByteArray("one\ntwo\r\nthree") << 1000 << true << true << QByteArray();
        QTest::newRow("kept terminators of cut lines")
            << QByteArray("abcdefgh\nab\r\n\xEF\xBB\xBF") << 3 << true << true << QByteArray();
        QTest::newRow("stale: cut short")
            << QByteArray("one\ntwo\nthree\n") << 1000 << false << false << QByteArray("one\n");
        QTest::newRow("stale: newlines moved") << QByteArray("one\ntwo\nthree\n") << 1000 << false
                                               << false << QByteArray("on\ne\ntwo\nthree\n");
        QTest::newRow("stale: a line lost its newline")
            << QByteArray("one\ntwo\nthree\n") << 1000 << false << false
            << QByteArray("one\ntwo\nthreeX");
        QTest::newRow("stale: the unfinished line got its newline")
            << QByteArray("a 1\nb 2\nc 3") << 1000 << false << false
            << QByteArray("a 1\nb 2\nc \n");
        QTest::newRow("not stale: the unfinished line went on")
            << QByteArray("a 1\nb 2\nc 3") << 1000 << false << false
            << QByteArray("a 1\nb 2\nc 3 more\nd\n");
    }
    void textAsTheLinesRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, longest);
        QFETCH(bool, kept);
        QFETCH(bool, ended);
        QFETCH(QByteArray, changedTo);
        const Log log = makeLog(
            text, longest, kept ? LineReader::Terminators::Kept : LineReader::Terminators::Stripped,
            ended ? Ending::Ended : Ending::Unfinished);
        if (!changedTo.isNull())
            log.bytes->m_bytes = changedTo;
        const RecordReader reader = RecordReader::linePerRecord(log.lines);
        const int count = log.lines.lineCount();
        QVERIFY(count > 0);
        QCOMPARE(reader.recordCount(), count);

        // Every batch of every size and position: the stale verdicts and the texts agree.
        LineReader::Lines lines;
        RecordReader::Records records;
        QString recordText;
        for (int first = 0; first < count; ++first) {
            for (int n = 1; first + n <= count; ++n) {
                const LineReader::Status expected = log.lines.read(first, n, lines);
                QCOMPARE(reader.read(RecordRow(first), n, records), expected);
                QCOMPARE(reader.byteCount(RecordRow(first), n), log.lines.byteCount(first, n));
                if (expected != LineReader::Status::Ok)
                    continue;
                QCOMPARE(records.count(), n);
                QCOMPARE(records.first, RecordRow(first));
                QByteArray raw;
                QCOMPARE(log.lines.readBytes(first, n, raw), LineReader::Status::Ok);
                for (int i = 0; i < n; ++i) {
                    const QString line = lineText(lines, i);
                    reader.decode(records, i, recordText);
                    QCOMPARE(recordText, line);
                    const RecordView view(reader, records, i, recordText);
                    QCOMPARE(view.record(), RecordRow(first + i));
                    QCOMPARE(view.text().toString(), line);
                    // The record's bytes are its line's bytes as the log holds them.
                    const qint64 at =
                        log.lines.index().lineStart(first + i) - log.lines.index().lineStart(first);
                    const qint64 size = log.lines.index().lineEnd(first + i) -
                                        log.lines.index().lineStart(first + i);
                    QCOMPARE(QByteArray(view.bytes().data(), int(view.bytes().size())),
                             raw.mid(int(at), int(size)));
                }
            }
        }
    }

    // A view decodes its record the first time its text is asked for, and only then.
    void viewDecodesOnceWhenAsked()
    {
        const Log log =
            makeLog("first\nsecond\n", 1000, LineReader::Terminators::Stripped, Ending::Unfinished);
        const RecordReader reader = RecordReader::linePerRecord(log.lines);
        RecordReader::Records records;
        QCOMPARE(reader.read(RecordRow(0), 2, records), RecordReader::Status::Ok);
        QString buffer = QStringLiteral("untouched");
        const RecordView view(reader, records, 1, buffer);
        QCOMPARE(QByteArray(view.bytes().data(), int(view.bytes().size())), QByteArray("second\n"));
        QCOMPARE(buffer, QStringLiteral("untouched"));
        QCOMPARE(view.text(), QStringView(u"second"));
        // Asked again, the view hands out what it decoded, without decoding again.
        buffer[0] = QLatin1Char('S');
        QCOMPARE(view.text(), QStringView(u"Second"));
    }

    // One record per line: records and lines map to each other one to one.
    void recordIndexOfLines()
    {
        const RecordIndex index = RecordIndex::linePerRecord(3);
        QCOMPARE(index.recordCount(), 3);
        QCOMPARE(index.lineCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(index.firstLine(RecordRow(i)), LogLine(i));
            QCOMPARE(index.lineCount(RecordRow(i)), 1);
            QCOMPARE(index.recordOf(LogLine(i)), RecordRow(i));
        }
        QCOMPARE(RecordIndex().recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(RecordReaderTest)
#include "recordreadertest.moc"
