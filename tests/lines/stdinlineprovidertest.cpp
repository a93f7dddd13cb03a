// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Standard input can only be tested in a process of its own: a helper hosts the source on its
// standard input, which the test writes through a pipe, and prints what the source announces.

#include "lines/stdinlineprovider.h"

#include "testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The helper process with its output taken apart as it comes.
class Helper : public QObject
{
public:
    // inputFile: standard input is that file instead of a pipe.
    explicit Helper(const char *mode, const QString &inputFile = {})
    {
        if (!inputFile.isEmpty())
            process.setStandardInputFile(inputFile);
        connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
            output += process.readAllStandardOutput();
            int newline;
            while ((newline = output.indexOf('\n')) >= 0) {
                const QByteArray message = output.left(newline);
                output.remove(0, newline + 1);
                if (message.startsWith("line "))
                    lines.append(
                        QString::fromUtf8(QByteArray::fromPercentEncoding(message.mid(5))));
                else
                    messages.append(QString::fromUtf8(message));
            }
        });
        connect(&process, &QProcess::readyReadStandardError, this,
                [this] { errors += process.readAllStandardError(); });
        process.start(QStringLiteral(LINES_HELPER), {QString::fromUtf8(mode)});
    }
    ~Helper() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QProcess process;
    QByteArray output;
    QByteArray errors;
    QStringList lines;    // what the source announced, in order
    QStringList messages; // "ready", "stopped", "bad announcement", "warning …"
};

} // namespace

class StdinLineProviderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Written at once, then standard input ends; the source stays alive with its lines.
    void linesUntilEndOfInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three lines")
            << QByteArray("one\ntwo\nthree\n") << TestSupport::words({"one\n", "two\n", "three\n"});
        QTest::newRow("an empty line")
            << QByteArray("one\n\ntwo\n") << TestSupport::words({"one\n", "\n", "two\n"});
        QTest::newRow("last line without newline")
            << QByteArray("one\nlast") << TestSupport::words({"one\n", "last"});
        QTest::newRow("CRLF: the carriage return is part of the line end")
            << QByteArray("one\r\ntwo\r\n") << TestSupport::words({"one\n", "two\n"});
        QTest::newRow("carriage return not before the newline stays")
            << QByteArray("a\rb\r\r\nlast\r") << TestSupport::words({"a\rb\r\n", "last\r"});
        QTest::newRow("UTF-8 and invalid bytes") << QByteArray("\xC3\xA9\xE2\x82\xAC\n\xFFx\n")
                                                 << TestSupport::words({"é€\n", "\xEF\xBF\xBDx\n"});
        QTest::newRow("nothing") << QByteArray() << QStringList();
    }
    void linesUntilEndOfInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, lines);
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        helper.process.write(input);
        helper.process.closeWriteChannel();
        QTRY_COMPARE(helper.lines, lines);

        helper.process.terminate();
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.process.exitCode(), 0);
        QTRY_COMPARE(helper.messages, TestSupport::words({"ready", "stopped"}));
        QCOMPARE(helper.lines, lines);
    }

    // Far more input than the reader hands over before the source has dealt with it: every line
    // arrives, in order, once the source catches up.
    void floodArrivesWhole()
    {
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        QByteArray input;
        QStringList lines;
        const QByteArray filler(1000, 'x');
        for (int i = 0; i < 8000; ++i) {
            const QByteArray line = "line " + QByteArray::number(i) + ' ' + filler + '\n';
            input += line;
            lines.append(QString::fromUtf8(line));
        }
        QVERIFY(input.size() > 64 * 64 * 1024);
        helper.process.write(input);
        QTRY_COMPARE_WITH_TIMEOUT(helper.lines.size(), lines.size(), 120000);
        QCOMPARE(helper.lines, lines);
        QVERIFY(!helper.messages.contains(QStringLiteral("bad announcement")));
    }

    // A line written in pieces arrives once, whole, when its newline comes.
    void lineWrittenInPieces()
    {
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        helper.process.write("first\nsec\xC3");
        QTRY_COMPARE(helper.lines, TestSupport::words({"first\n"}));
        helper.process.write("\xA9ond\nthird\n");
        QTRY_COMPARE(helper.lines, TestSupport::words({"first\n", "secéond\n", "third\n"}));
    }

    // Destroying the source while standard input stays open and silent ends the reader: the
    // process exits on its own after being told to quit.
    void shutdownWhileIdle()
    {
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        helper.process.write("one\n");
        QTRY_COMPARE(helper.lines, TestSupport::words({"one\n"}));
        helper.process.terminate();
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.process.exitCode(), 0);
        QTRY_COMPARE(helper.messages, TestSupport::words({"ready", "stopped"}));
    }

    // The source is destroyed while lines keep coming; the ones still queued for it are dropped
    // (under the sanitizers, delivering one to the destroyed source fails the helper).
    void destroyedWhileLinesArrive()
    {
        Helper helper("stdin-drop-early");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        QByteArray input;
        for (int i = 0; i < 100000; ++i)
            input.append("line ").append(QByteArray::number(i)).append('\n');
        helper.process.write(input);
        QVERIFY(helper.process.waitForFinished(30000));
        QCOMPARE(helper.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.process.exitCode(), 0);
        QTRY_COMPARE(helper.messages, TestSupport::words({"ready", "stopped"}));
        QCOMPARE(helper.lines.value(0), QStringLiteral("line 0\n"));
    }

    // Standard input is a regular file that grows after it was read to its end: the reader
    // keeps looking and reads what was appended.
    void regularFileAppendedAfterItsEnd()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("input.log"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("one\ntwo\n"), qint64(8));
        QVERIFY(file.flush());
        Helper helper("stdin", path);
        QTRY_COMPARE(helper.lines, TestSupport::words({"one\n", "two\n"}));
        QCOMPARE(file.write("three\n"), qint64(6));
        QVERIFY(file.flush());
        QTRY_COMPARE(helper.lines, TestSupport::words({"one\n", "two\n", "three\n"}));
        QVERIFY(!helper.messages.contains(QStringLiteral("bad announcement")));
    }

    // A flood larger than what the source keeps in memory goes on in a temporary file; every
    // line arrives and reads back intact.
    void inputBeyondMemoryGoesToAFile()
    {
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        QByteArray input;
        QStringList lines;
        for (int i = 0; input.size() < (40 << 20); ++i) {
            const QByteArray line = "line " + QByteArray::number(i) + " \xC3\xA9 " +
                                    QByteArray(int(i % 300), 'y') + '\n';
            input += line;
            lines.append(QString::fromUtf8(line));
        }
        helper.process.write(input);
        helper.process.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(helper.lines.size(), lines.size(), 120000);
        QCOMPARE(helper.lines, lines);
    }

    // Compressed input is recognised by its first bytes, as a file is, and decompressed.
    void compressedInput_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *program : {"gzip", "bzip2", "xz", "zstd"})
            QTest::newRow(program) << QString::fromLatin1(program);
    }
    void compressedInput()
    {
        QFETCH(QString, program);
        QByteArray text;
        QStringList lines;
        for (int i = 0; i < 5000; ++i) {
            const QByteArray line = "line " + QByteArray::number(i) + " \xC3\xA9\n";
            text += line;
            lines.append(QString::fromUtf8(line));
        }
        // The last line has no newline: it counts once the input ends.
        text += "last";
        lines.append(QStringLiteral("last"));
        const QByteArray compressed = TestSupport::compressedWith(program, text);
        QVERIFY(!compressed.isEmpty());
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        helper.process.write(compressed);
        helper.process.closeWriteChannel();
        QTRY_COMPARE(helper.lines, lines);
        QVERIFY(!helper.messages.contains(QStringLiteral("bad announcement")));
    }

    // Compressed input that is cut short keeps the lines before the damage, without the piece of
    // the line it cut, and the user is told after which line.
    void damagedCompressedInput()
    {
        QByteArray text;
        QStringList lines;
        for (int i = 0; i < 50000; ++i) {
            const QByteArray line = "line " + QByteArray::number(i) + '\n';
            text += line;
            lines.append(QString::fromUtf8(line));
        }
        const QByteArray compressed = TestSupport::compressedWith(QStringLiteral("gzip"), text);
        QVERIFY(!compressed.isEmpty());
        Helper helper("stdin");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        helper.process.write(compressed.left(compressed.size() / 2));
        helper.process.closeWriteChannel();
        const QRegularExpression told(QStringLiteral(
            "^warning Compressed data is damaged after line (\\d+) of standard input$"));
        QTRY_COMPARE(helper.messages.filter(told).size(), 1);
        const int before =
            told.match(helper.messages.filter(told).constFirst()).captured(1).toInt();
        QVERIFY(before > 0 && before < lines.size());
        QTRY_COMPARE(helper.lines, lines.mid(0, before));
        QVERIFY(helper.errors.contains("Compressed data is damaged after line"));
    }

    void unreadableStandardInput()
    {
        Helper helper("stdin-unreadable");
        QTRY_COMPARE(helper.messages, QStringList{QStringLiteral("ready")});
        QTRY_VERIFY(helper.errors.contains("Could not open stdin"));
        helper.process.terminate();
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.process.exitCode(), 0);
        QTRY_COMPARE(helper.messages, TestSupport::words({"ready", "stopped"}));
        QVERIFY(helper.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(StdinLineProviderTest)
#include "stdinlineprovidertest.moc"
