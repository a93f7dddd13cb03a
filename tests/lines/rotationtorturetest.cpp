// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A writer process appends lines of random length and content to a log and rotates it at random
// moments, by renaming it away and creating it anew and by copying and truncating it in place,
// while a file line source follows it here. Whenever the writer holds still (at its checkpoints,
// and when it has finished) and the source has settled, the source must hold exactly the lines of
// the file now at the path: its complete lines, and the text after its last newline, which the
// writer often leaves mid-line and even mid-character, as an unfinished last line.
//
// The same writer, rotating the way logrotate names the files, against the log followed with its
// rotated files: the source must hold every complete line ever written, in order, and only grow;
// also when the writer rotates several times back to back, before the source could look.
//
// TARNVIEW_TORTURE_SECONDS sets how long the writer runs (default 3); TARNVIEW_TORTURE_SEED
// replays the content and the rotations of an earlier run (the seed is printed on every run).

#include "lines/filelineprovider.h"
#include "lines/joinedlineprovider.h"

#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTextDecoder>

#include <memory>

namespace
{

// The lines of the file, decoded as the source decodes them: the whole file as one UTF-8 stream,
// split at newlines. The text after the last newline is the unfinished last line; a character
// whose bytes are not all there yet is held back by the decoder, as by the source.
QStringList shownLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForMib(106)->makeDecoder());
    QStringList lines = decoder->toUnicode(file.readAll()).split(QLatin1Char('\n'));
    // A carriage return right before a newline is part of the line end; the text after the last
    // newline has none yet.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

using TestSupport::allLines;

// Where two lists of lines first differ, for the failure message.
QString firstDifference(const QStringList &actual, const QStringList &expected)
{
    int i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i))
        ++i;
    if (i == actual.size() && i == expected.size())
        return QStringLiteral("equal");
    return QStringLiteral("%1 lines held, %2 in the file, first difference at line %3: "
                          "held \"%4\", file \"%5\"")
        .arg(actual.size())
        .arg(expected.size())
        .arg(i)
        .arg(actual.value(i).left(80), expected.value(i).left(80));
}

// Mirrors the source the way the table model does: growth appends the new lines, a changed
// unfinished last line is taken again, anything else starts over. Growth that does not continue
// from the lines already taken, or a change of any line but the last, is an inconsistency.
class Consumer : public QObject
{
public:
    explicit Consumer(LineProvider *provider)
    {
        connect(provider, &LineProvider::lineCountChanged, this,
                [this, provider](int newCount, int oldCount) {
                    if (newCount > oldCount) {
                        if (lines.size() != oldCount)
                            consistent = false;
                    } else {
                        lines.clear();
                        ++resets;
                    }
                    if (newCount != provider->lineCount())
                        consistent = false;
                    for (int i = lines.size(); i < newCount; ++i)
                        lines.append(provider->line(i).toString());
                });
        connect(provider, &LineProvider::lastLineChanged, this, [this, provider](int row) {
            if (row != lines.size() - 1 || row >= provider->lineCount())
                consistent = false;
            else
                lines[row] = provider->line(row).toString();
            ++lastLineChanges;
        });
    }
    QStringList lines;
    int resets = 0;
    int lastLineChanges = 0;
    bool consistent = true;
};

// Counts the source's and the watcher's notes about the file instead of printing thousands of
// them; everything else goes on to the test framework.
class InfoCounter
{
public:
    InfoCounter()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&InfoCounter::handle);
    }
    ~InfoCounter()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    int truncations = 0;
    int deletions = 0;
    int creations = 0;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtInfoMsg) {
            if (message == QLatin1String("File truncated, re-reading")) {
                ++s_current->truncations;
                return;
            }
            if (message.endsWith(QLatin1String(" has been deleted"))) {
                ++s_current->deletions;
                return;
            }
            if (message.endsWith(QLatin1String(" has been created"))) {
                ++s_current->creations;
                return;
            }
        }
        s_current->m_previous(type, context, message);
    }

    static inline InfoCounter *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

int tortureSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TARNVIEW_TORTURE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 3;
}

quint32 tortureSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("TARNVIEW_TORTURE_SEED").toUInt(&ok);
    return ok ? seed : QRandomGenerator::global()->generate();
}

} // namespace

class RotationTortureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sourceHoldsTheCurrentFileAfterRotations_data()
    {
        QTest::addColumn<bool>("withRotated");
        QTest::addColumn<QString>("rotations"); // how the writer rotates the set
        QTest::newRow("file: the lines of the file at the path") << false << QString();
        QTest::newRow("with rotated files: every line written, only growing")
            << true << QStringLiteral("spaced");
        QTest::newRow("with rotated files, renamed back to back")
            << true << QStringLiteral("rename");
        QTest::newRow("with rotated files, copied and truncated back to back")
            << true << QStringLiteral("copytruncate");
        QTest::newRow("with rotated files, rotated back to back either way")
            << true << QStringLiteral("mixed");
    }

    void sourceHoldsTheCurrentFileAfterRotations()
    {
        QFETCH(bool, withRotated);
        QFETCH(QString, rotations);
        const int seconds = tortureSeconds();
        const quint32 seed = tortureSeed();
        const QString replay =
            QStringLiteral(
                "seed %1 (replay with TARNVIEW_TORTURE_SEED=%1 TARNVIEW_TORTURE_SECONDS=%2)")
                .arg(seed)
                .arg(seconds);
        qInfo().noquote() << "Rotation torture:" << replay;

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("torture.log"));
        // With the rotated files, the whole text written, kept by the writer outside the folder
        // of the rotated files. The log starts with a line there, so that the test can tell
        // when the set is followed, before the first rotation.
        QTemporaryDir journalDir;
        QVERIFY(journalDir.isValid());
        const QString journal = journalDir.filePath(QStringLiteral("journal"));
        const QString truth = withRotated ? journal : path;
        const QByteArray first = withRotated ? QByteArray("opened\n") : QByteArray();
        for (const QString &file : {path, journal}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(first), qint64(first.size()));
        }
        InfoCounter notes;
        std::unique_ptr<LineProvider> source;
        if (withRotated)
            source = std::make_unique<JoinedLineProvider>(path,
                                                          JoinedLineProvider::Members::WithRotated);
        else
            source = std::make_unique<FileLineProvider>(path);
        LineProvider &provider = *source;
        Consumer consumer(&provider);
        if (withRotated)
            QTRY_COMPARE(provider.lineCount(), 1);

        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{path, QString::number(seconds * 1000), QString::number(seed)};
        if (withRotated)
            arguments << journal << rotations;
        writer.start(QStringLiteral(ROTATING_WRITER), arguments);
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        // At each checkpoint the writer waits until the source has caught up and was compared.
        int checkpoints = 0;
        int unfinishedAtCheckpoints = 0;
        qint64 comparedAtCheckpoints = 0;
        QByteArray output;
        for (;;) {
            QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine() || writer.state() == QProcess::NotRunning,
                                     seconds * 1000 + 120000);
            if (!writer.canReadLine())
                break;
            const QByteArray line = writer.readLine();
            if (line != "checkpoint\n") {
                output += line;
                continue;
            }
            const QStringList lines = shownLines(truth);
            QTRY_VERIFY2_WITH_TIMEOUT(
                allLines(provider) == lines,
                qPrintable(firstDifference(allLines(provider), lines) +
                           QStringLiteral(" at checkpoint %1, ").arg(checkpoints) + replay),
                60000);
            // The table's copy too, the unfinished line included.
            QVERIFY2(consumer.lines == lines,
                     qPrintable(firstDifference(consumer.lines, lines) +
                                QStringLiteral(" in the copy at checkpoint %1, ").arg(checkpoints) +
                                replay));
            ++checkpoints;
            comparedAtCheckpoints += lines.size();
            if (!lines.isEmpty() && provider.reader().index().isLastLineUnfinished())
                ++unfinishedAtCheckpoints;
            writer.write("go\n");
        }
        QCOMPARE(writer.state(), QProcess::NotRunning);
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QVERIFY2(
            writer.exitCode() == 0,
            qPrintable(
                QStringLiteral("writer failed with %1, %2").arg(writer.exitCode()).arg(replay)));
        const QString report = QString::fromUtf8(output + writer.readAllStandardOutput()).trimmed();
        const QRegularExpressionMatch figures =
            QRegularExpression(QStringLiteral("^lines (\\d+) bytes (\\d+) renames (\\d+) "
                                              "copytruncates (\\d+)$"))
                .match(report);
        QVERIFY2(figures.hasMatch(), qPrintable(report));
        const int renames = figures.captured(3).toInt();
        const int copyTruncates = figures.captured(4).toInt();

        // The writer has finished: the file stays as it is, and the source must get there.
        const QStringList expected = shownLines(truth);
        QTRY_VERIFY2_WITH_TIMEOUT(allLines(provider) == expected,
                                  qPrintable(firstDifference(allLines(provider), expected) +
                                             QStringLiteral(", ") + replay),
                                  60000);
        QVERIFY2(consumer.consistent, qPrintable(replay));
        if (withRotated)
            QVERIFY2(consumer.resets == 0, qPrintable(replay));
        QVERIFY2(consumer.lines == expected, qPrintable(firstDifference(consumer.lines, expected) +
                                                        QStringLiteral(", ") + replay));

        qInfo().noquote() << QStringLiteral("Rotation torture: %1 s, %2 renames, %3 copytruncates, "
                                            "%4 lines (%5 bytes) written; %6 checkpoints compared "
                                            "%7 lines (%13 ending unfinished), the end %8 "
                                            "lines; the source saw %9 truncations, %10 "
                                            "deletions, %11 creations, %12 resets, %14 changes "
                                            "of an unfinished line")
                                 .arg(seconds)
                                 .arg(renames)
                                 .arg(copyTruncates)
                                 .arg(figures.captured(1), figures.captured(2))
                                 .arg(checkpoints)
                                 .arg(comparedAtCheckpoints)
                                 .arg(expected.size())
                                 .arg(notes.truncations)
                                 .arg(notes.deletions)
                                 .arg(notes.creations)
                                 .arg(consumer.resets)
                                 .arg(unfinishedAtCheckpoints)
                                 .arg(consumer.lastLineChanges);
    }
};

QTEST_GUILESS_MAIN(RotationTortureTest)
#include "rotationtorturetest.moc"
