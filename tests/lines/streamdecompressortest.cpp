// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/streamdecompressor.h"

#include "testsupport.h"

#include <QTest>

// Registering the enum as a metatype lets QTest::addColumn and QFETCH keep a Decompressor::Method
// in a data row; without it those templates do not compile for this type.
Q_DECLARE_METATYPE(Decompressor::Method)

namespace
{

QByteArray sampleText(int lines = 5000)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "line " + QByteArray::number(i) + " of standard input\n";
    return text;
}

// The outcome of one run: the text gathered from the stream's output callback, the method it
// detected (None until it finds one) and whether it found damage.
struct Decoded
{
    QByteArray text;
    Decompressor::Method method = Decompressor::Method::None;
    bool damaged = false;
};

// input pushed in pieces of the sizes given in turn, then ended.
Decoded decodeInPieces(const QByteArray &input, const QVector<int> &pieces)
{
    Decoded decoded;
    // The callback captures decoded by reference and appends each chunk it is handed, so the text
    // grows in the order the stream emits it.
    StreamDecompressor stream(
        [&decoded](const char *data, qint64 size) { decoded.text.append(data, int(size)); });
    // at is the offset into the input and i cycles through the piece sizes; with pieces {3, 1} on
    // 6 bytes the pushes are 3, 1 and then 2, because the next 3 is clipped. Empty input pushes
    // nothing and only ends.
    for (int at = 0, i = 0; at < input.size(); ++i) {
        // Clipping to the bytes that are left keeps the last push inside the input, so a size of 1
        // << 30 means the whole input in one push.
        const int size = std::min(pieces.at(i % pieces.size()), int(input.size()) - at);
        stream.push(input.constData() + at, size);
        at += size;
    }
    // The method and the damage flag are read only after end(), so they cover input too short for
    // the stream to judge while pieces were still arriving.
    stream.end();
    decoded.method = stream.method();
    decoded.damaged = stream.isDamaged();
    return decoded;
}

// Each compressor program is paired with the method the stream must detect in that program's
// output; both data functions iterate over this table.
const std::pair<const char *, Decompressor::Method> programs[] = {
    {"gzip", Decompressor::Method::Gzip},
    {"bzip2", Decompressor::Method::Bzip2},
    {"xz", Decompressor::Method::Xz},
    {"zstd", Decompressor::Method::Zstd},
};

} // namespace

class StreamDecompressorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // However the bytes are cut into pieces, the text is the same.
    void compressedStreamInPieces_data()
    {
        // program names what TestSupport::compressedWith runs, method is the expected detection,
        // pieces the push sizes and text the plain input before compression.
        QTest::addColumn<QString>("program");
        QTest::addColumn<Decompressor::Method>("method");
        QTest::addColumn<QVector<int>>("pieces");
        QTest::addColumn<QByteArray>("text");
        // {1} pushes every byte alone, the mixed sizes put cuts at many different offsets, and 1
        // << 30 exceeds any input here, so it is one push.
        const std::pair<const char *, QVector<int>> cuts[] = {
            {"byte by byte", {1}},
            {"pieces of changing sizes", {3, 1, 700, 2, 65536, 9}},
            {"all at once", {1 << 30}},
        };
        // Each program gets the three cuts plus two extra rows, giving 5 rows per program and 20
        // in all.
        for (const auto &[program, method] : programs) {
            for (const auto &[cut, pieces] : cuts)
                QTest::addRow("%s: %s", program, cut)
                    << QString::fromLatin1(program) << method << pieces
                    << sampleText(pieces.constFirst() == 1 ? 300 : 5000);
            // Even an empty text compresses to a non-empty stream, as the check in the test
            // requires, so the method must still be detected while nothing comes out.
            QTest::addRow("%s: no text", program)
                << QString::fromLatin1(program) << method << QVector<int>{1} << QByteArray();
            // Fewer bytes than the header the decompressor waits for before it reads.
            QTest::addRow("%s: a short text at once", program)
                << QString::fromLatin1(program) << method << QVector<int>{1 << 30}
                << QByteArray("hi\n");
        }
    }
    void compressedStreamInPieces()
    {
        QFETCH(QString, program);
        QFETCH(Decompressor::Method, method);
        QFETCH(QVector<int>, pieces);
        QFETCH(QByteArray, text);
        // An empty result fails the row at once, so a failed compression cannot pass as an empty
        // decode.
        const QByteArray compressed = TestSupport::compressedWith(program, text);
        QVERIFY(!compressed.isEmpty());
        const Decoded decoded = decodeInPieces(compressed, pieces);
        QCOMPARE(decoded.method, method);
        QVERIFY(!decoded.damaged);
        // Comparing the sizes first reports both lengths on a mismatch; the equality check then
        // goes through QVERIFY, which prints neither array.
        QCOMPARE(decoded.text.size(), text.size());
        QVERIFY(decoded.text == text);
    }

    // Plain text passes as it is, also when it starts like the magic of a compressed stream.
    void plainTextAsItIs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVector<int>>("pieces");
        // A plain log, pushed 5 bytes at a time.
        QTest::newRow("a log") << QByteArray("Dec 16 09:01:17 host sshd[1]: hello\nmore\n")
                               << QVector<int>{5};
        // These bytes begin like a magic and then differ, and they are pushed one at a time, so
        // the stream has to hold the first bytes back and still hand them all out unchanged.
        QTest::newRow("the start of a magic, then other text")
            << QByteArray("BZoo\n") << QVector<int>{1};
        // The literal is split because a hex escape takes every hex digit that follows it, so
        // "\xfd7" would be read as a single escape; the explicit size of 4 keeps exactly these
        // bytes.
        QTest::newRow("the start of a magic, then the end") << QByteArray("\xfd"
                                                                          "7zX",
                                                                          4)
                                                            << QVector<int>{1};
        QTest::newRow("nothing") << QByteArray() << QVector<int>{1};
    }
    void plainTextAsItIs()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVector<int>, pieces);
        const Decoded decoded = decodeInPieces(text, pieces);
        // Plain input is reported as method None, is not damaged and comes out byte for byte.
        QCOMPARE(decoded.method, Decompressor::Method::None);
        QVERIFY(!decoded.damaged);
        QCOMPARE(decoded.text, text);
    }

    // Damaged data ends the text where the damage is; what arrives after the end of a stream is
    // no part of it.
    void damageTold_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("damage");
        for (const auto &[program, method] : programs) {
            // Only the damage is checked here, so the expected method is unused.
            Q_UNUSED(method)
            for (const char *damage : {"cut short", "bytes after its end"})
                QTest::addRow("%s: %s", program, damage)
                    << QString::fromLatin1(program) << QString::fromLatin1(damage);
        }
    }
    void damageTold()
    {
        QFETCH(QString, program);
        QFETCH(QString, damage);
        const QByteArray text = sampleText();
        QByteArray compressed = TestSupport::compressedWith(program, text);
        QVERIFY(!compressed.isEmpty());
        const bool cut = damage == QLatin1String("cut short");
        // Truncated input is pushed in pieces of 4096.
        QVector<int> pieces{4096};
        if (cut) {
            // Keeping nine tenths of the bytes cuts the stream before its end, for example 1000
            // bytes to 900.
            compressed.truncate(compressed.size() * 9 / 10);
        } else {
            // The first push is exactly the whole compressed stream, so the trailing 14 bytes come
            // in a later push of their own; the size of 100 is clipped to 14.
            pieces = {int(compressed.size()), 100};
            compressed.append("trailing text\n");
        }
        const Decoded decoded = decodeInPieces(compressed, pieces);
        // Both kinds of damage must be reported.
        QVERIFY(decoded.damaged);
        // A cut stream yields less text than was compressed, while appended bytes must leave the
        // full text with nothing added; in both cases what came out is a prefix of the original.
        if (cut)
            QVERIFY(decoded.text.size() < text.size());
        else
            QCOMPARE(decoded.text.size(), text.size());
        QVERIFY(text.startsWith(decoded.text));
    }
};

// This creates a QCoreApplication and runs every private slot; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(StreamDecompressorTest)
#include "streamdecompressortest.moc"
