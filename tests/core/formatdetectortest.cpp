// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formatdetector.h"

#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "lines/filelineprovider.h"
#include "lines/joinedlineprovider.h"
#include "lines/stdinlineprovider.h"

#include "formatsamples.h"
#include "stringlineprovider.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using TestSupport::words;

// Appends the whole list `times` times in a row, so a list of three lines repeated 5 times gives
// 15 lines; a count of zero or less gives an empty list.
QStringList repeated(const QStringList &lines, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all.append(lines);
    return all;
}

// The kinds of line source, each with its own way to its text.
enum class Source
{
    File,
    // A gzip file, read decompressed through a JoinedLineProvider.
    Compressed,
    // A pipe put in place of the process's standard input, read through a StdinLineProvider.
    StandardInput,
};

// Standard input, for as long as it lives, is a pipe that holds content and then ends.
class StandardInputFrom
{
public:
    // Fills a new pipe with all of content and then closes its write end, so a reader gets the
    // content followed by end of input. A failed pipe or a short write stops the whole test run
    // through qFatal.
    explicit StandardInputFrom(const QByteArray &content)
    {
        // ends[0] is the read end and ends[1] the write end, as ::pipe fills them.
        int ends[2];
        if (::pipe(ends) != 0 ||
            ::write(ends[1], content.constData(), size_t(content.size())) != content.size())
            qFatal("cannot fill a pipe");
        ::close(ends[1]);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
    }
    // Puts the descriptor saved at construction back on STDIN_FILENO, then closes the saved copy,
    // which dup2 has duplicated.
    ~StandardInputFrom()
    {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    // A copy would restore and close the same saved descriptor a second time, so copying is ruled
    // out.
    StandardInputFrom(const StandardInputFrom &) = delete;
    StandardInputFrom &operator=(const StandardInputFrom &) = delete;

private:
    // A default member initializer runs before the constructor body, so this holds a duplicate of
    // the original standard input before dup2 replaces it.
    const int m_saved = ::dup(STDIN_FILENO);
};

// The complete lines a source shows, as the table shows them: all but an unfinished last line.
QStringList shownCompleteLines(const LineProvider &source)
{
    // An empty source stays empty; otherwise the last line is dropped only when the reader's index
    // reports it unfinished.
    QStringList lines = TestSupport::allLines(source);
    if (!lines.isEmpty() && source.reader().index().isLastLineUnfinished())
        lines.removeLast();
    return lines;
}

} // namespace

// Lets Source be a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Source)

class FormatDetectorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Loads the program's resources so that ":/logformats" can be read, puts QStandardPaths in
    // test mode, and checks that the temporary directory exists.
    void initTestCase();

    void bestParser_data();
    void bestParser();
    void bestParserStopsWhenCancelled();
    void readFirstLines_data();
    void readFirstLines();
    void readsNothingButRegularFiles();
    void readsTheLinesAsTheTableShowsThem_data();
    void readsTheLinesAsTheTableShowsThem();

    void findsTheBuiltInFormatOfEachLog_data();
    void findsTheBuiltInFormatOfEachLog();
    void triesTheLinesOfASource();
    void onlyTheLastDetectionReports();
    void destroyedWhileDetecting_data();
    void destroyedWhileDetecting();

private:
    // Writes content to a new file in m_dir and returns its path.
    QString writeFile(const QByteArray &content);
    // A file source over a new file that holds content, once it has read it to its end; null
    // when it did not.
    std::unique_ptr<LineProvider> openFile(const QByteArray &content);

    // Holds every file and the named pipe the tests create; it is removed with the test object.
    QTemporaryDir m_dir;
    // The number of the last file written, shared with the compressed case so no two tests write
    // the same name.
    int m_files = 0;
};

void FormatDetectorTest::initTestCase()
{
    Q_INIT_RESOURCE(tarnview);
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString FormatDetectorTest::writeFile(const QByteArray &content)
{
    // The counter goes up before use, so the first file is "log1", then "log2", and so on.
    const QString path = m_dir.filePath(QStringLiteral("log%1").arg(++m_files));
    if (!TestSupport::writeFile(path, content))
        qFatal("cannot write a test log");
    return path;
}

std::unique_ptr<LineProvider> FormatDetectorTest::openFile(const QByteArray &content)
{
    auto source = std::make_unique<FileLineProvider>(writeFile(content));
    // Waits with qWaitFor's default timeout; on a timeout the caller gets null and fails its
    // QVERIFY.
    if (!QTest::qWaitFor([&source] { return source->isCaughtUp(); }))
        return nullptr;
    return source;
}

void FormatDetectorTest::bestParser_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("parsers");
    QTest::addColumn<int>("expected");

    const QString level = QStringLiteral("^(?<level>[A-Z]+) (?<message>.*)$");
    const QString time = QStringLiteral("^(?<time>\\d\\d:\\d\\d) (?<message>.*)$");
    const QString timeLevel =
        QStringLiteral("^(?<time>\\d\\d:\\d\\d) (?<level>[A-Z]+) (?<message>.*)$");
    const QStringList timed = words({"09:00 INFO start", "09:01 WARN slow", "09:02 INFO done"});

    // Only "09:01 slow" fits time, while level fits "INFO start" and "WARN hot", so level at index
    // 1 wins with 2 lines against 1.
    QTest::newRow("the parser that matches the most lines")
        << words({"INFO start", "09:01 slow", "WARN hot"}) << QStringList{time, level} << 1;
    // Both parsers fit all three lines, and timeLevel has three named groups against time's two.
    QTest::newRow("a tie goes to the one with more columns")
        << timed << QStringList{time, timeLevel} << 1;
    // Both parsers fit every line with two named groups each, so the earlier one is chosen.
    QTest::newRow("a tie of as many columns goes to the first")
        << timed << QStringList{time, QStringLiteral("^(?<stamp>\\S+) (?<rest>.*)$")} << 0;
    // Two of four lines fit, exactly half, and that still counts as a match.
    QTest::newRow("half of the lines is enough")
        << words({"INFO start", "WARN hot", "  at main()", "  at run()"}) << QStringList{level}
        << 0;
    // One line of three fits, under half, so no parser is chosen.
    QTest::newRow("less than half is not")
        << words({"INFO start", "  at main()", "  at run()"}) << QStringList{level} << -1;
    // The two one-group parsers fit every line but are passed over; the index returned still
    // counts them, giving 2.
    QTest::newRow("one column fits any line and is not tried")
        << words({"INFO start", "WARN hot", "  at main()"})
        << QStringList{QStringLiteral("(?<line>.*)"), QStringLiteral("^(?<message>.*)$"), level}
        << 2;
    QTest::newRow("only one column") << timed << QStringList{QStringLiteral("(?<line>.*)")} << -1;
    // The first pattern has an unbalanced parenthesis; the index returned is still the parser's
    // place in the list given.
    QTest::newRow("a parser that does not compile is skipped")
        << timed << QStringList{QStringLiteral("(?<time>(.*) (?<message>.*)"), time} << 1;
    // The pattern has no anchors, so it is found after the bracketed time in each line.
    QTest::newRow("a parser matches anywhere in the line")
        << words({"[09:00] INFO start", "[09:01] WARN hot"})
        << QStringList{QStringLiteral("(?<level>[A-Z]{4}) (?<message>\\w+)")} << 0;
    // With the sequences removed, the first two lines fit level and only the third fits time, so
    // level wins 2 to 1.
    QTest::newRow("lines with colours are tried without their escape sequences")
        << QStringList{QStringLiteral("\x1b[1;31mERROR\x1b[0m disk full"),
                       QStringLiteral("\x1b[32mINFO\x1b[0m \x1b]0;title\x07"
                                      "up"),
                       QStringLiteral("09:00 start")}
        << QStringList{time, level} << 1;
    QTest::newRow("no line") << QStringList() << QStringList{level} << -1;
    QTest::newRow("no parser") << timed << QStringList() << -1;
}

void FormatDetectorTest::bestParser()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, parsers);
    QFETCH(int, expected);
    // Never set, so bestParser runs through every line and parser.
    const std::atomic_bool cancelled{false};
    QCOMPARE(FormatDetector::bestParser(lines, parsers, cancelled), expected);
}

void FormatDetectorTest::bestParserStopsWhenCancelled()
{
    // Already set before the call, so the result is -1 even though the parser fits the line.
    const std::atomic_bool cancelled{true};
    QCOMPARE(FormatDetector::bestParser(words({"INFO start"}),
                                        {QStringLiteral("(?<level>\\w+) (?<message>.*)")},
                                        cancelled),
             -1);
}

void FormatDetectorTest::readFirstLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    // "third" has no newline yet, so it is left out.
    QTest::newRow("complete lines only: the last one may still be written")
        << QByteArray("first\nsecond\nthird") << words({"first", "second"});
    QTest::newRow("a CRLF line end is no text, as in the file source")
        << QByteArray("first\r\nsecond\r\n") << words({"first", "second"});
    // Only the final CR LF ends the line; the lone CR inside and the one before it stay in the
    // text.
    QTest::newRow("a carriage return elsewhere stays")
        << QByteArray("a\rb\r\r\n") << words({"a\rb\r"});
    // The byte order mark is dropped and the CR LF that follows ends an empty first line.
    QTest::newRow("a byte order mark before a CRLF line end")
        << QByteArray("\xEF\xBB\xBF\r\nx\r\n") << words({"", "x"});
    QTest::newRow("invalid UTF-8 becomes U+FFFD")
        << QByteArray("caf\xC3\xA9 \xFF!\n") << QStringList{QStringLiteral("caf\u00E9 \uFFFD!")};
    QTest::newRow("a byte order mark is no text") << QByteArray("\xEF\xBB\xBF"
                                                                "first\n")
                                                  << words({"first"});
    // Each newline ends a line, so two leading newlines give two empty lines.
    QTest::newRow("empty lines count") << QByteArray("\n\nx\n") << words({"", "", "x"});
    QTest::newRow("empty file") << QByteArray() << QStringList();

    QByteArray many;
    QStringList first;
    // Writes 1500 lines but keeps in first only those below FormatDetector::MaximumLines.
    for (int i = 0; i < 1500; ++i) {
        many += "line " + QByteArray::number(i) + '\n';
        if (i < FormatDetector::MaximumLines)
            first.append(QStringLiteral("line %1").arg(i));
    }
    QTest::newRow("at most 1000 lines") << many << first;

    // Each line is 409,601 bytes with its newline: the second ends at byte 819,202 and the third
    // at 1,228,803, past the first MiB the row name speaks of.
    const QByteArray long400k(400 * 1024, 'x');
    QTest::newRow("at most the first MiB: a line that ends beyond it is left out")
        << QByteArray(long400k + '\n' + long400k + '\n' + long400k + '\n')
        << QStringList{QString::fromLatin1(long400k), QString::fromLatin1(long400k)};
    // The only line is longer than MaximumBytes, so no complete line lies within the limit.
    QTest::newRow("a first line longer than a MiB gives none")
        << QByteArray(QByteArray(FormatDetector::MaximumBytes + 10, 'y') + '\n') << QStringList();
}

void FormatDetectorTest::readFirstLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    // Waits until the file source has caught up with the file, so the reader sees all of content.
    const std::unique_ptr<LineProvider> source = openFile(content);
    QVERIFY(source);
    const std::atomic_bool cancelled{false};
    QCOMPARE(FormatDetector::readFirstLines(source->reader(), cancelled), expected);

    // The same reader asked again with a flag already set gives no lines.
    const std::atomic_bool stopped{true};
    QCOMPARE(FormatDetector::readFirstLines(source->reader(), stopped), QStringList());
}

// What the file source does not read (it waits for a file, or tells that it is none) gives no
// lines.
void FormatDetectorTest::readsNothingButRegularFiles()
{
    // Opening a named pipe with no writer would wait for one.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    // Creates a named pipe, readable and writable by the owner only; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::atomic_bool cancelled{false};
    // A missing path, a directory and the named pipe: three paths that are not regular files.
    for (const QString &path : {m_dir.filePath(QStringLiteral("missing")), m_dir.path(), pipe}) {
        FileLineProvider source(path);
        // Waits until the source has reported a problem with the path before asking the detector
        // for lines.
        QTRY_VERIFY(source.problem() != LineProvider::Problem::None);
        QCOMPARE(FormatDetector::readFirstLines(source.reader(), cancelled), QStringList());
    }
}

void FormatDetectorTest::readsTheLinesAsTheTableShowsThem_data()
{
    QTest::addColumn<Source>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    // One block of bytes with a byte order mark, CR LF ends, invalid UTF-8, an empty line and a
    // lone CR, read the same way by each kind of source.
    const QByteArray mixed("\xEF\xBB\xBF"
                           "INFO caf\xC3\xA9\r\nWARN \xFF\xED\xA0\x80!\r\n\nERROR a\rb\n");
    const QStringList mixedLines{QStringLiteral("INFO caf\u00E9"),
                                 QStringLiteral("WARN \uFFFD\uFFFD\uFFFD\uFFFD!"), QString(),
                                 QStringLiteral("ERROR a\rb")};
    QTest::newRow("a file: CR LF line ends, invalid UTF-8 and a byte order mark")
        << Source::File << mixed << mixedLines;
    QTest::newRow("a file whose last line is still being written")
        << Source::File << QByteArray("INFO a\nINFO b") << words({"INFO a"});
    QTest::newRow("a compressed log, decompressed") << Source::Compressed << mixed << mixedLines;
    // Standard input keeps each line's '\n', so the expected lines for it differ from the file's
    // only by that.
    QStringList withNewlines;
    for (const QString &line : mixedLines)
        withNewlines.append(line + QLatin1Char('\n'));
    QTest::newRow("standard input, whose lines keep their newline")
        << Source::StandardInput << mixed << withNewlines;
}

// The detector reads the lines through the source's reader: the text it tries the parsers on is
// the text the table shows, whatever the source.
void FormatDetectorTest::readsTheLinesAsTheTableShowsThem()
{
    QFETCH(Source, kind);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    // The source goes first, while standard input is still the pipe.
    std::unique_ptr<StandardInputFrom> input;
    // Declared after input, so it is destroyed before input puts the old standard input back.
    std::unique_ptr<LineProvider> source;
    switch (kind) {
    case Source::File:
        source = openFile(content);
        QVERIFY(source);
        break;
    case Source::Compressed: {
        // An empty result means the compression failed, and the row fails at once.
        const QByteArray compressed = TestSupport::compressedWith(QStringLiteral("gzip"), content);
        QVERIFY(!compressed.isEmpty());
        // Uses the same counter as writeFile, so the compressed file gets a name of its own.
        const QString path = m_dir.filePath(QStringLiteral("log%1.gz").arg(++m_files));
        QVERIFY(TestSupport::writeFile(path, compressed));
        source = std::make_unique<JoinedLineProvider>(path, JoinedLineProvider::Members::File);
        QTRY_VERIFY(source->isCaughtUp());
        break;
    }
    case Source::StandardInput:
        // The pipe must be in place before the StdinLineProvider is made, so that it reads the
        // pipe.
        input = std::make_unique<StandardInputFrom>(content);
        source = std::make_unique<StdinLineProvider>();
        // Waits for as many lines as expected instead of checking isCaughtUp, as the file cases
        // do.
        QTRY_COMPARE(source->lineCount(), expected.size());
        break;
    }
    // Checks first that the source itself shows these lines, so the next comparison ties the
    // detector to what the source shows.
    QCOMPARE(shownCompleteLines(*source), expected);
    const std::atomic_bool cancelled{false};
    QCOMPARE(FormatDetector::readFirstLines(source->reader(), cancelled), expected);
}

void FormatDetectorTest::findsTheBuiltInFormatOfEachLog_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("format");

    using FormatSamples::lines;
    // The sample lines repeated, so the log has enough lines for the parsers to be told apart.
    QTest::newRow("syslog") << repeated(lines(QStringLiteral("syslog")), 5)
                            << QStringLiteral("syslog");
    // One line between the blocks fits no syslog parser; it stays a minority among the others.
    QTest::newRow("syslog with ISO 8601 times, after a reboot")
        << (repeated(lines(QStringLiteral("syslog-iso")), 3) +
            words({"-- Boot 3c0e8a1d5b6f4e2d9a7c1b0e8f6d4c2a --"}) +
            lines(QStringLiteral("syslog-iso")))
        << QStringLiteral("syslog-iso");
    QTest::newRow("dpkg.log") << repeated(lines(QStringLiteral("dpkg")), 4)
                              << QStringLiteral("dpkg");
    // An empty line before each block, as in the file between entries.
    QTest::newRow("apt's history.log, blocks between empty lines")
        << repeated(QStringList{QString()} + lines(QStringLiteral("apt-history")), 3)
        << QStringLiteral("apt-history");
    QTest::newRow("access log, common format")
        << repeated(lines(QStringLiteral("access-common")), 4) << QStringLiteral("access-common");
    QTest::newRow("access log, combined format")
        << repeated(lines(QStringLiteral("access-combined")), 4)
        << QStringLiteral("access-combined");
    // Servers told to write more after the usual fields, every line with such a last column:
    // nginx's "main" format behind a proxy, request times, Apache's combinedio.
    const auto withFieldsAfter = [](const QString &format) {
        QStringList found;
        for (const FormatSamples::Sample &sample : FormatSamples::samples()) {
            if (sample.format == format && !sample.columns.constLast().isEmpty())
                found.append(sample.line);
        }
        return found;
    };
    QTest::newRow("access log, common format with a request time")
        << repeated(withFieldsAfter(QStringLiteral("access-common")), 8)
        << QStringLiteral("access-common");
    QTest::newRow("access log, combined format with more fields after the agent")
        << repeated(withFieldsAfter(QStringLiteral("access-combined")), 8)
        << QStringLiteral("access-combined");
    QTest::newRow("nginx error log")
        << repeated(lines(QStringLiteral("nginx-error")), 4) << QStringLiteral("nginx-error");
    // Four traceback lines that the Python logging parser does not fit follow the log lines.
    QTest::newRow("Python logging, with a traceback")
        << (repeated(lines(QStringLiteral("python-logging")), 2) +
            words({"Traceback (most recent call last):",
                   "  File \"/srv/shop/orders.py\", line 88, in total",
                   "    return order.total / order.count", "ZeroDivisionError: division by zero"}))
        << QStringLiteral("python-logging");
    // Four header lines that the glog lines follow; the sample lines are still the majority.
    QTest::newRow("glog file, with its header")
        << (words({"Log file created at: 2026/12/16 20:40:04", "Running on machine: tarn-host",
                   "Running duration (h:mm:ss): 0:00:00",
                   "Log line format: [IWEF]yyyymmdd hh:mm:ss.uuuuuu threadid file:line] msg"}) +
            repeated(lines(QStringLiteral("glog")), 3))
        << QStringLiteral("glog");
    QTest::newRow("time, level, message")
        << repeated(lines(QStringLiteral("timestamp-level-message")), 4)
        << QStringLiteral("timestamp-level-message");
    // The three syslog blocks outnumber the Python lines, so syslog is still found.
    QTest::newRow("syslog with a few lines of another program")
        << (repeated(lines(QStringLiteral("syslog")), 3) + lines(QStringLiteral("python-logging")))
        << QStringLiteral("syslog");
    // No format: the default one stays.
    QTest::newRow("a text that is no log")
        << words({"# Tarnview", "",
                  "Tarnview is a desktop viewer for text log files, built with C++17 on Qt 5.",
                  "It opens a log file (or reads standard input) and shows it as a table:",
                  "every line is matched against the regular expression of the current format,",
                  "and every capturing group becomes a column.", "", "## Quick start",
                  "./run.sh /var/log/dpkg.log", "Note: logs are followed while they grow."})
        << QString();
    QTest::newRow("source code") << words({"int main(int argc, char **argv)", "{",
                                           "    QApplication app(argc, argv);",
                                           "    return app.exec();", "}"})
                                 << QString();
}

// The formats that ship with the program, tried on a file as the program tries them.
void FormatDetectorTest::findsTheBuiltInFormatOfEachLog()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, format);
    // A store whose own directory path does not exist, so it holds only the formats read from the
    // resources.
    LogFormatStore store(m_dir.filePath(QStringLiteral("none")), QStringLiteral(":/logformats"));
    QStringList names;
    QStringList parsers;
    // Names and parsers are filled in the same order, so the index reported by detected selects
    // the format's name.
    for (int i = 0; i < store.count(); ++i) {
        names.append(store.nameAt(i));
        parsers.append(store.logFormatAt(i)->parserPattern());
    }
    FormatDetector detector;
    QSignalSpy detected(&detector, &FormatDetector::detected);

    const std::unique_ptr<LineProvider> source =
        openFile((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    QVERIFY(source);
    detector.detect(*source, parsers);
    QVERIFY(detected.wait());
    QCOMPARE(detected.count(), 1);
    const int found = detected.at(0).at(0).toInt();
    QCOMPARE(found >= 0 ? names.at(found) : QString(), format);
    // The second argument of detected is the number of lines tried, which must be every line
    // given.
    QCOMPARE(detected.at(0).at(1).toInt(), lines.size());
}

void FormatDetectorTest::triesTheLinesOfASource()
{
    const QStringList parsers{QStringLiteral("^(?<time>\\S+) (?<message>.*)$"),
                              QStringLiteral("^(?<level>[A-Z]+):(?<logger>[^:]*):(?<message>.*)$")};
    StringLineProvider source(FormatSamples::lines(QStringLiteral("python-logging")));
    FormatDetector detector;
    QSignalSpy detected(&detector, &FormatDetector::detected);

    // The detection starts on the three Python logging sample lines.
    detector.detect(source, parsers);
    // The lines were copied: the source may change at once.
    source.replace(words({"09:00 start", "09:01 stop"}));
    QVERIFY(detected.wait());
    QCOMPARE(detected.at(0), (QList<QVariant>{1, 3}));

    // No more lines than the detector looks at.
    source.replace(repeated(words({"09:00 start"}), 3000));
    detector.detect(source, parsers);
    QVERIFY(detected.wait());
    QCOMPARE(detected.at(1), (QList<QVariant>{0, FormatDetector::MaximumLines}));
}

// A detection that another one replaces, or that is cancelled, reports nothing: not even when
// its worker had finished before.
void FormatDetectorTest::onlyTheLastDetectionReports()
{
    const QStringList parsers{QStringLiteral("^(?<level>INFO) (?<message>.*)$"),
                              QStringLiteral("^(?<level>WARN) (?<message>.*)$")};
    const std::unique_ptr<LineProvider> infoLog = openFile("INFO a\nINFO b\n");
    const std::unique_ptr<LineProvider> warnLog = openFile("WARN a\nWARN b\n");
    QVERIFY(infoLog && warnLog);
    FormatDetector detector;
    QSignalSpy detected(&detector, &FormatDetector::detected);

    // The first worker has handed its result over, which waits for the event loop when the
    // second detection starts.
    detector.detect(*infoLog, parsers);
    // Returns once the first worker's result is queued for the event loop.
    QVERIFY(TestSupport::waitForWake(detector));
    // Starts a second detection while the first result still waits; that result must be dropped.
    detector.detect(*warnLog, parsers);
    QVERIFY(detected.wait());
    QCOMPARE(detected.count(), 1);
    // Index 1 is the WARN parser, so the one report comes from warnLog.
    QCOMPARE(detected.at(0).at(0).toInt(), 1);

    // Cancelled after its worker handed its result over: the event loop takes it, and drops it.
    detector.detect(*infoLog, parsers);
    QVERIFY(TestSupport::waitForWake(detector));
    // Cancelled with the result already queued.
    detector.cancel();
    // Lets the event loop take the queued result, which must not be reported.
    QTRY_VERIFY(!TestSupport::isWakePending(detector));
    QCOMPARE(detected.count(), 1);
    detector.detect(*warnLog, parsers);
    QVERIFY(detected.wait());
    QCOMPARE(detected.count(), 2);
    // After the cancel a new detection reports as usual.
    QCOMPARE(detected.at(1).at(0).toInt(), 1);
}

void FormatDetectorTest::destroyedWhileDetecting_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("while its worker runs") << false;
    QTest::newRow("with its worker's result waiting") << true;
}

// Destroyed with its worker running or its result waiting for the event loop: the worker is
// stopped, and nothing reaches the detector, which is gone (the sanitizers see any use of it).
void FormatDetectorTest::destroyedWhileDetecting()
{
    QFETCH(bool, handedOver);
    // MaximumLines lines, so the worker reads as many lines as it can.
    QByteArray big;
    for (int i = 0; i < FormatDetector::MaximumLines; ++i)
        big += "2026-12-16 09:00:01 INFO line " + QByteArray::number(i) + '\n';
    const std::unique_ptr<LineProvider> source = openFile(big);
    QVERIFY(source);
    QStringList parsers;
    // 50 parsers that differ only in the name of their last group, each tried on every line, to
    // give the worker more work.
    for (int i = 0; i < 50; ++i)
        parsers.append(QStringLiteral("^(?<time>\\S+ \\S+) (?<level>\\w+) (?<n%1>.*)$").arg(i));
    // Set only if detected reaches the lambda; it must stay false.
    bool reported = false;
    {
        // The block ends the detector's life while its worker runs or its result waits.
        FormatDetector detector;
        connect(&detector, &FormatDetector::detected, this, [&reported] { reported = true; });
        detector.detect(*source, parsers);
        if (handedOver)
            QVERIFY(TestSupport::waitForWake(detector));
    }
    // Delivers any queued event that a result left behind, after the detector is gone.
    QCoreApplication::processEvents();
    QVERIFY(!reported);
}

QTEST_GUILESS_MAIN(FormatDetectorTest)
#include "formatdetectortest.moc"
