// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/decompressor.h"

#include "testsupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Lets Decompressor::Method be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(Decompressor::Method)

namespace
{

// Lines enough for several blocks of every method.
QByteArray sampleText()
{
    QByteArray text;
    // Room for all of it at once: each append would otherwise grow it by just what it adds.
    text.reserve(30000 * 64);
    for (int i = 0; i < 30000; ++i)
        text += "line " + QByteArray::number(i) + " of the sample, with some words\n";
    return text;
}

struct Decoded
{
    QByteArray bytes;
    bool damaged = false;
};

// Drains the decompressor in 64 KiB reads until read returns 0 or less, keeping every byte;
// isDamaged is read only after the stream is drained, so damage found at its very end is counted
// too.
Decoded decode(const QByteArray &compressed, Decompressor::Method method)
{
    QBuffer buffer;
    buffer.setData(compressed);
    buffer.open(QIODevice::ReadOnly);
    Decompressor decompressor(&buffer, method);
    Decoded decoded;
    char block[65536];
    for (qint64 got; (got = decompressor.read(block, sizeof block)) > 0;)
        decoded.bytes.append(block, int(got));
    decoded.damaged = decompressor.isDamaged();
    return decoded;
}

// Columns shared by the decoding and damage tests: the external program that compresses the text,
// and the Method its output must be decoded with.
void addProgramColumns()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Decompressor::Method>("method");
}

} // namespace

class DecompressorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void methodOfFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Decompressor::Method>("method");
        // The length is passed because the bytes hold a zero, which would end a plain C string
        // early.
        QTest::newRow("gzip") << QByteArray("\x1f\x8b\x08\x00", 4) << Decompressor::Method::Gzip;
        QTest::newRow("bzip2") << QByteArray("BZh91AY") << Decompressor::Method::Bzip2;
        // The literal is split after \xfd because a hex escape would otherwise take the following
        // 7 as a further hex digit; the explicit length of 7 keeps the two zero bytes.
        QTest::newRow("xz") << QByteArray("\xfd"
                                          "7zXZ\x00\x00",
                                          7)
                            << Decompressor::Method::Xz;
        QTest::newRow("zstd") << QByteArray("\x28\xb5\x2f\xfd\x00", 5)
                              << Decompressor::Method::Zstd;
        // A zip archive is not one of the methods, so its bytes are taken as they are.
        QTest::newRow("zip archive: plain bytes")
            << QByteArray("PK\x03\x04\x14\x00", 6) << Decompressor::Method::None;
        QTest::newRow("text") << QByteArray("Dec 16 09:01:17 host sshd[1]: hello\n")
                              << Decompressor::Method::None;
        // Only four bytes of the xz start (\xfd, 7, z, X) are given, and that is not enough to
        // choose xz.
        QTest::newRow("magic cut short") << QByteArray("\xfd"
                                                       "7zX",
                                                       4)
                                         << Decompressor::Method::None;
        // No bytes at all give None.
        QTest::newRow("empty") << QByteArray() << Decompressor::Method::None;
    }

    void methodOfFirstBytes()
    {
        QFETCH(QByteArray, data);
        QFETCH(Decompressor::Method, method);
        // The check on bytes in memory and the check on a file must agree for every row.
        QCOMPARE(Decompressor::methodOf(data.constData(), data.size()), method);
        // The file's name tells nothing: only its first bytes count.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("syslog.txt"));
        QVERIFY(TestSupport::writeFile(path, data));
        QCOMPARE(Decompressor::methodOfFile(path), method);
    }

    void methodOfSpecialFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A named pipe would wait for a writer if it were opened for reading.
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // methodOfFile returns for the pipe even though no writer is ever attached to it.
        QCOMPARE(Decompressor::methodOfFile(fifo), Decompressor::Method::None);
        // A directory and a path with nothing at it also give None rather than a failure.
        QCOMPARE(Decompressor::methodOfFile(dir.path()), Decompressor::Method::None);
        QCOMPARE(Decompressor::methodOfFile(dir.filePath(QStringLiteral("missing"))),
                 Decompressor::Method::None);
    }

    void wholeStreamDecoded_data()
    {
        addProgramColumns();
        QTest::newRow("gzip") << QStringLiteral("gzip") << Decompressor::Method::Gzip;
        QTest::newRow("bzip2") << QStringLiteral("bzip2") << Decompressor::Method::Bzip2;
        QTest::newRow("xz") << QStringLiteral("xz") << Decompressor::Method::Xz;
        QTest::newRow("zstd") << QStringLiteral("zstd") << Decompressor::Method::Zstd;
    }

    void wholeStreamDecoded()
    {
        QFETCH(QString, program);
        QFETCH(Decompressor::Method, method);
        // Each program runs twice, on the sample and on empty text; the empty text must still
        // compress to a stream with a recognisable start that decodes to no bytes and no damage.
        for (const QByteArray &text : {sampleText(), QByteArray()}) {
            const QByteArray compressed = TestSupport::compressedWith(program, text);
            QVERIFY(!compressed.isEmpty());
            QCOMPARE(Decompressor::methodOf(compressed.constData(), compressed.size()), method);
            const Decoded decoded = decode(compressed, method);
            QVERIFY(!decoded.damaged);
            QCOMPARE(decoded.bytes.size(), text.size());
            QVERIFY(decoded.bytes == text);
        }
    }

    void damageTold_data()
    {
        addProgramColumns();
        QTest::addColumn<double>("cut");  // where the data is cut short, as part of its size
        QTest::addColumn<double>("flip"); // where a byte is changed, as part of its size
        // Five rows per method: cuts at 1 %, 50 % and 99 % of the compressed size, and changed
        // bytes at 30 % and 70 %; -1.0 marks the column a row does not use, so four methods give
        // 20 rows.
        const std::pair<const char *, Decompressor::Method> methods[] = {
            {"gzip", Decompressor::Method::Gzip},
            {"bzip2", Decompressor::Method::Bzip2},
            {"xz", Decompressor::Method::Xz},
            {"zstd", Decompressor::Method::Zstd},
        };
        for (const auto &[program, method] : methods) {
            for (const double cut : {0.01, 0.5, 0.99})
                QTest::addRow("%s: cut short at %g", program, cut)
                    << QString::fromLatin1(program) << method << cut << -1.0;
            for (const double flip : {0.3, 0.7})
                QTest::addRow("%s: byte changed at %g", program, flip)
                    << QString::fromLatin1(program) << method << -1.0 << flip;
        }
    }

    void damageTold()
    {
        QFETCH(QString, program);
        QFETCH(Decompressor::Method, method);
        QFETCH(double, cut);
        QFETCH(double, flip);
        const QByteArray text = sampleText();
        QByteArray compressed = TestSupport::compressedWith(program, text);
        QVERIFY(!compressed.isEmpty());
        // For 10000 compressed bytes, a cut of 0.5 keeps 5000 and a cut of 0.01 keeps 100.
        if (cut >= 0)
            compressed.truncate(int(compressed.size() * cut));
        // The size stays the same, so both index expressions pick the same byte, byte 7000 of
        // 10000 at 0.7; XOR with 0x55 changes at least one bit, so the byte always differs
        // afterwards.
        if (flip >= 0)
            compressed[int(compressed.size() * flip)] =
                char(compressed[int(compressed.size() * flip)] ^ 0x55);
        const Decoded decoded = decode(compressed, method);
        // Either kind of damage must be reported, and the decoded bytes must fall short of the
        // text or differ from it.
        QVERIFY(decoded.damaged);
        QVERIFY(decoded.bytes.size() < text.size() || decoded.bytes != text);
        // What came before the damage is the text as it was.
        if (cut >= 0)
            QVERIFY(text.startsWith(decoded.bytes));
    }
};

QTEST_GUILESS_MAIN(DecompressorTest)
#include "decompressortest.moc"
