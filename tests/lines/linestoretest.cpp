// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linestore.h"

#include <QTest>

namespace
{

QStringList allLines(const LineStore &store)
{
    QStringList lines;
    for (int i = 0; i < store.lineCount(); ++i)
        lines.append(store.line(i).toString());
    return lines;
}

// Feeds bytes in pieces of pieceSize bytes (all at once for 0); returns the lines cut.
int feed(LineStore &store, const QByteArray &bytes, int pieceSize)
{
    if (pieceSize <= 0)
        return store.appendUtf8(bytes.constData(), bytes.size());
    int cuts = 0;
    for (int at = 0; at < bytes.size(); at += pieceSize)
        cuts += store.appendUtf8(bytes.constData() + at, std::min(pieceSize, bytes.size() - at));
    return cuts;
}

// What Qt makes of each complete line, decoded by itself: the reference for the decoding. Only
// the very first line may lose a byte order mark.
QStringList qtLines(const QByteArray &bytes)
{
    QStringList lines;
    int start = 0;
    for (int newline = bytes.indexOf('\n'); newline >= 0; newline = bytes.indexOf('\n', start)) {
        const QByteArray line =
            (start == 0 ? QByteArray() : QByteArray("x")) + bytes.mid(start, newline - start);
        const QString text = QString::fromUtf8(line.constData(), line.size());
        lines.append(start == 0 ? text : text.mid(1));
        start = newline + 1;
    }
    return lines;
}

const int pieceSizes[] = {0, 1, 2, 3, 5, 16, 17, 33};

} // namespace

class LineStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The same lines as Qt's decoder gives, however the bytes are cut into pieces and however
    // small the chunks are.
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
        // A chunk of one character is full after every line, with nothing of the next one yet.
        for (const int chunkChars : {LineStore::defaultChunkChars, 40, 3, 1}) {
            for (const int pieceSize : pieceSizes) {
                LineStore store(LineStore::Terminators::Stripped, chunkChars);
                QCOMPARE(feed(store, bytes, pieceSize), 0);
                if (allLines(store) != expected) {
                    QCOMPARE(allLines(store), expected);
                    QFAIL(qPrintable(QStringLiteral("chunks of %1, pieces of %2")
                                         .arg(chunkChars)
                                         .arg(pieceSize)));
                }
            }
        }
    }

    // A line longer than the longest allowed is cut by a newline put into the text, at the same
    // place however the bytes arrive.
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
        QTest::newRow("sixteen ASCII bytes at once")
            << QByteArray("0123456789abcdefghij\n")
            << QStringList{QStringLiteral("01234"), QStringLiteral("56789"),
                           QStringLiteral("abcde"), QStringLiteral("fghij")}
            << 3;
    }
    void overlongLinesAreCut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, cuts);
        for (const int pieceSize : pieceSizes) {
            for (const int chunkChars : {LineStore::defaultChunkChars, 4}) {
                LineStore store(LineStore::Terminators::Stripped, chunkChars, 5);
                QCOMPARE(feed(store, bytes, pieceSize), cuts);
                QCOMPARE(allLines(store), lines);
            }
        }
    }

    // Standard input keeps each line's newline, and its last line ends with the input.
    void keptTerminatorsAndEndedLine()
    {
        for (const int pieceSize : pieceSizes) {
            LineStore store(LineStore::Terminators::Kept, 6);
            feed(store, QByteArray("one\r\n\ntwo\nlast \xE2\x82"), pieceSize);
            QCOMPARE(allLines(store), (QStringList{QStringLiteral("one\r\n"), QStringLiteral("\n"),
                                                   QStringLiteral("two\n")}));
            store.endLine();
            QCOMPARE(store.lineCount(), 4);
            QCOMPARE(store.line(3).toString(), QStringLiteral("last \uFFFD\uFFFD"));
            store.endLine(); // nothing pending: no empty line
            QCOMPARE(store.lineCount(), 4);
            feed(store, "more\n", pieceSize);
            QCOMPARE(store.lineCount(), 5);
            QCOMPARE(store.line(4).toString(), QStringLiteral("more\n"));
            QCOMPARE(store.line(3).toString(), QStringLiteral("last \uFFFD\uFFFD"));
        }
        LineStore stripped;
        stripped.appendUtf8("a\nb", 3);
        stripped.endLine();
        QCOMPARE(allLines(stripped), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // After clear() the store starts over: a byte order mark is dropped again, nothing of a cut
    // character is left.
    void clearStartsOver()
    {
        LineStore store;
        store.appendUtf8("\xEF\xBB\xBFold\nhalf\xE2\x82", 13);
        QCOMPARE(allLines(store), QStringList{QStringLiteral("old")});
        store.clear();
        QCOMPARE(store.lineCount(), 0);
        store.appendUtf8("\xEF\xBB", 2);
        store.appendUtf8("\xBFnew\n", 5);
        QCOMPARE(allLines(store), QStringList{QStringLiteral("new")});
    }
};

QTEST_GUILESS_MAIN(LineStoreTest)
#include "linestoretest.moc"
