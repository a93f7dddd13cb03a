// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linescanner.h"
#include "lines/linereader.h"
#include "lines/spoolbytes.h"

#include <QTest>

#include <memory>

namespace
{

// Bytes that arrive in pieces, with their lines found after each piece as a source does.
struct Input
{
    explicit Input(int longest = LineScanner::defaultLongestLineChars)
        : scanner(longest)
    {}

    // Adds bytes in pieces of pieceSize (all at once for 0); returns the lines cut.
    int feed(const QByteArray &data, int pieceSize)
    {
        const int step = pieceSize > 0 ? pieceSize : std::max(data.size(), 1);
        for (int at = 0; at < data.size(); at += step) {
            const int size = std::min(step, data.size() - at);
            bytes->append(data.constData() + at, size, nullptr);
            while (scanner.scanned() < bytes->size())
                scanner.scan(*bytes, bytes->size());
        }
        return scanner.takeCuts();
    }
    QStringList lines(LineReader::Terminators terminators = LineReader::Terminators::Stripped) const
    {
        const LineReader reader(scanner.index().snapshot(), bytes, terminators);
        LineReader::Lines decoded;
        if (reader.read(0, reader.lineCount(), decoded) != LineReader::Status::Ok)
            return {QStringLiteral("stale")};
        QStringList result;
        for (size_t i = 0; i + 1 < decoded.starts.size(); ++i)
            result.append(
                decoded.text.mid(decoded.starts[i], decoded.starts[i + 1] - decoded.starts[i]));
        return result;
    }

    std::shared_ptr<SpoolBytes> bytes = std::make_shared<SpoolBytes>();
    LineScanner scanner;
};

// What Qt makes of each complete line, decoded by itself: the reference for the decoding. Only
// the very first line may lose a byte order mark.
QStringList qtLines(const QByteArray &bytes)
{
    QStringList lines;
    int start = 0;
    for (int newline = bytes.indexOf('\n'); newline >= 0; newline = bytes.indexOf('\n', start)) {
        // A carriage return right before the newline is part of the line end.
        const int end = newline > start && bytes.at(newline - 1) == '\r' ? newline - 1 : newline;
        const QByteArray line =
            (start == 0 ? QByteArray() : QByteArray("x")) + bytes.mid(start, end - start);
        const QString text = QString::fromUtf8(line.constData(), line.size());
        lines.append(start == 0 ? text : text.mid(1));
        start = newline + 1;
    }
    return lines;
}

const int pieceSizes[] = {0, 1, 2, 3, 5, 16, 17, 33};

} // namespace

class LineScannerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The same lines as Qt's decoder gives, however the bytes are cut into pieces.
    void decodesAndSplitsLikeQt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII lines") << QByteArray("one\ntwo\n\nthree\n");
        QTest::newRow("last line incomplete") << QByteArray("one\ntwo");
        QTest::newRow("CRLF and lone CR") << QByteArray("a\r\nb\rc\n");
        QTest::newRow("multi-byte characters")
            << QByteArray("\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC 5\n\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n");
        QTest::newRow("invalid bytes") << QByteArray("a\xFF"
                                                     "b\n\xC3(\n\xE2\x82(\n\x80\x80\n\xF5\x80x\n");
        QTest::newRow("overlong forms, surrogates, beyond U+10FFFF")
            << QByteArray("\xC0\x80\n\xE0\x80\x80\n\xED\xA0\x80\n\xF4\x90\x80\x80\n");
        QTest::newRow("non-characters are kept") << QByteArray("\xEF\xBF\xBE\xEF\xB7\x90\n");
        QTest::newRow("character cut by a newline") << QByteArray("\xF0\x9F\n\x98\x80\n");
        QTest::newRow("byte order mark at the start") << QByteArray("\xEF\xBB\xBFone\ntwo\n");
        QTest::newRow("byte order mark later")
            << QByteArray("one\n\xEF\xBB\xBFtwo\nthree\xEF\xBB\xBF\n");
        QTest::newRow("null characters") << QByteArray("a\0b\n\0\n", 6);
        QByteArray mixed;
        for (int i = 0; i < 300; ++i) {
            mixed += QByteArray(i % 37, char('a' + i % 26));
            if (i % 7 == 0)
                mixed += "\xC3\xA9";
            if (i % 11 == 0)
                mixed += "\xE2\x82";
            mixed += '\n';
        }
        QTest::newRow("lines of every length around the 16-byte steps") << mixed;
    }
    void decodesAndSplitsLikeQt()
    {
        QFETCH(QByteArray, bytes);
        const QStringList expected = qtLines(bytes);
        for (const int pieceSize : pieceSizes) {
            Input input;
            QCOMPARE(input.feed(bytes, pieceSize), 0);
            if (input.lines() != expected) {
                QCOMPARE(input.lines(), expected);
                QFAIL(qPrintable(QStringLiteral("pieces of %1").arg(pieceSize)));
            }
        }
    }

    // A line longer than the longest allowed (in UTF-16 code units) is cut, at the same place
    // however the bytes arrive.
    void overlongLinesAreCut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("cuts");
        QTest::newRow("cut twice") << QByteArray("abcdefghijkl\nxy\n")
                                   << QStringList{QStringLiteral("abcde"), QStringLiteral("fghij"),
                                                  QStringLiteral("kl"), QStringLiteral("xy")}
                                   << 2;
        QTest::newRow("exactly the longest")
            << QByteArray("abcde\nfghij\n")
            << QStringList{QStringLiteral("abcde"), QStringLiteral("fghij")} << 0;
        QTest::newRow("surrogate pair not split")
            << QByteArray("abcd\xF0\x9F\x98\x80\n")
            << QStringList{QStringLiteral("abcd"), QStringLiteral("\U0001F600")} << 1;
        QTest::newRow("multi-byte characters count once")
            << QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n")
            << QStringList{QStringLiteral("ééééé"), QStringLiteral("é")} << 1;
        QTest::newRow("byte order mark counts for nothing")
            << QByteArray("\xEF\xBB\xBF"
                          "abcde\n")
            << QStringList{QStringLiteral("abcde")} << 0;
        QTest::newRow("unfinished characters count a unit per byte")
            << QByteArray("abc\xE2\x82\xE2\x82\n")
            << QStringList{QStringLiteral("abc\uFFFD\uFFFD"), QStringLiteral("\uFFFD\uFFFD")} << 1;
    }
    void overlongLinesAreCut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, cuts);
        for (const int pieceSize : pieceSizes) {
            Input input(5);
            QCOMPARE(input.feed(bytes, pieceSize), cuts);
            QCOMPARE(input.lines(), lines);
        }
    }

    // Standard input keeps each line's newline (in place of a CR LF line end too), a cut line
    // gets one, and its last line ends with the input.
    void keptTerminatorsAndEndedLine()
    {
        for (const int pieceSize : pieceSizes) {
            Input input(10);
            input.feed(QByteArray("one\r\n\ntwo\nlast \xE2\x82"), pieceSize);
            QCOMPARE(input.lines(LineReader::Terminators::Kept),
                     (QStringList{QStringLiteral("one\n"), QStringLiteral("\n"),
                                  QStringLiteral("two\n")}));
            QVERIFY(input.scanner.endLine(*input.bytes));
            QStringList lines = input.lines(LineReader::Terminators::Kept);
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines.at(3), QStringLiteral("last \uFFFD\uFFFD"));
            QVERIFY(input.scanner.endLine(*input.bytes)); // nothing pending: no empty line
            QCOMPARE(input.scanner.index().lineCount(), 4);
            input.feed("more\na long line!\n", pieceSize);
            lines = input.lines(LineReader::Terminators::Kept);
            QCOMPARE(lines.mid(3),
                     (QStringList{QStringLiteral("last \uFFFD\uFFFD"), QStringLiteral("more\n"),
                                  QStringLiteral("a long lin\n"), QStringLiteral("e!\n")}));
        }
    }

    // After clear() the scanner starts over.
    void clearStartsOver()
    {
        Input input(5);
        input.feed("old\nhalf line", 0);
        QCOMPARE(input.scanner.index().lineCount(), 2);
        QCOMPARE(input.scanner.takeCuts(), 0);
        input.scanner.clear();
        QCOMPARE(input.scanner.index().lineCount(), 0);
        QCOMPARE(input.scanner.scanned(), 0);
    }

    // Bytes that the source no longer has stop the scan and tell so.
    void sourceShorterThanExpected()
    {
        Input input;
        input.feed("one\ntwo\n", 0);
        LineScanner scanner;
        QVERIFY(!scanner.scan(*input.bytes, 100));
        QCOMPARE(scanner.index().lineCount(), 2);
    }
};

QTEST_GUILESS_MAIN(LineScannerTest)
#include "linescannertest.moc"
