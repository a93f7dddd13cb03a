// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shownlinessaver.h"

#include "core/filterproxymodel.h"
#include "core/linemarks.h"
#include "core/logmodel.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "lines/filebytes.h"
#include "lines/linescanner.h"
#include "records/recordview.h"
#include "scan/scanpool.h"
#include "stringlineprovider.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

// Lets the data columns and QFETCH hold a std::vector<int> in a QVariant; without it,
// addColumn<std::vector<int>> would not compile.
Q_DECLARE_METATYPE(std::vector<int>)

namespace
{

// A log on disk and a reader of its lines, as a file source makes them.
struct Log
{
    // Writes the bytes, then indexes them as a file source would: the file is reopened read-only
    // through a raw descriptor, scanned into a line index and read back one record per line with
    // the terminators stripped. qFatal stops the whole run, since no case can go on without its
    // log.
    explicit Log(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A short write counts as failure, the same as a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the test log");
        }
        // Closing flushes QFile's buffer, so the descriptor opened next sees every byte.
        file.close();
        // Held by a shared pointer because it goes on to the LineReader kept in reader after the
        // constructor returns.
        auto source =
            std::make_shared<FileBytes>(::open(QFile::encodeName(path).constData(), O_RDONLY));
        LineScanner scanner;
        // One scan() call may index only part of the bytes, so it repeats until scanned() reaches
        // the full size; a false return means it cannot go on.
        while (scanner.scanned() < bytes.size()) {
            if (!scanner.scan(*source, bytes.size())) {
                qFatal("cannot index the test log");
            }
        }
        // Text after the last newline is the unfinished last line, as a file source shows it.
        reader = RecordReader::linePerRecord(LineReader(scanner.index().snapshot(bytes.size()),
                                                        source, LineReader::Terminators::Stripped));
    }
    RecordReader reader;
};

// Makes size rows with none in the set, then unites the given members into it; rowSet(5, {1, 3})
// holds rows 1 and 3 out of 5.
RowSet rowSet(int size, const std::vector<int> &members)
{
    RowSet rows;
    rows.appendRepeated(false, size);
    return rows.united(members, size);
}

// Every row decided: the members of rows are shown.
ShownLines decided(const RowSet &rows)
{
    // With end equal to the row count, the saver has no row left to decide; predicate and marks
    // stay at their defaults.
    ShownLines lines;
    lines.decided = rows;
    lines.end = rows.size();
    return lines;
}

// Passes the lines that start with "keep".
class KeepPredicate : public RecordPredicate
{
public:
    // Each call makes a fresh KeepTester; it keeps no state, so threads can each hold one.
    std::unique_ptr<Tester> tester() const override { return std::make_unique<KeepTester>(); }

private:
    class KeepTester : public Tester
    {
    public:
        bool test(const RecordView &record) override
        {
            // A case-sensitive prefix test, so in the test log the "drop" lines fail.
            return record.text().startsWith(QLatin1String("keep"));
        }
    };
};

// Runs a save to its end: its outcome and error.
std::pair<ShownLinesSaver::Outcome, QString>
save(ShownLinesSaver &saver, const RecordReader &reader, ShownLines lines, const QString &path)
{
    // The spy exists before start(), so a finished signal sent during start() is still counted.
    QSignalSpy finished(&saver, &ShownLinesSaver::finished);
    saver.start(reader, std::move(lines), path);
    // After 30 s it reports Failed with its own text, so the caller's comparison fails instead of
    // hanging.
    if (!finished.wait(30000)) {
        return {ShownLinesSaver::Outcome::Failed, QStringLiteral("never finished")};
    }
    return {finished.at(0).at(0).value<ShownLinesSaver::Outcome>(),
            finished.at(0).at(1).toString()};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // "(missing)" tells a file that was never written apart from an empty one, which the "no line"
    // case expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class ShownLinesSaverTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void savesTheLinesAsTheLogHasThem_data();
    void savesTheLinesAsTheLogHasThem();
    void savesManyLinesInSpans();
    void decidesTheLinesNotDecidedYet_data();
    void decidesTheLinesNotDecidedYet();
    void savesEveryLineTheFiltersShowWhileTheyRun();
    void cancelLeavesTheOldFile();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
};

void ShownLinesSaverTest::savesTheLinesAsTheLogHasThem_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<std::vector<int>>("shown");
    QTest::addColumn<QByteArray>("saved");

    // Mixes a line ending in CR LF, non-ASCII bytes, raw high bytes and an empty line. Since the
    // saved bytes must match, lines are copied with their own terminators and are not re-encoded.
    const QByteArray mixed = "one\r\ntw\xC3\xB6\n\xFF\xFE raw\n\nfive\n";
    QTest::newRow("every line, bytes untouched")
        << mixed << std::vector<int>{0, 1, 2, 3, 4} << mixed;
    // Rows 0, 2 and 3 give "one\r\n", the raw line and the empty "\n", each with its own ending.
    QTest::newRow("some lines") << mixed << std::vector<int>{0, 2, 3}
                                << QByteArray("one\r\n\xFF\xFE raw\n\n");
    QTest::newRow("no line") << mixed << std::vector<int>{} << QByteArray();
    // The mark sits in front of row 0's text and goes out with that row.
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBFhead\ntail\n") << std::vector<int>{0}
        << QByteArray("\xEF\xBB\xBFhead\n");
    const QByteArray unfinished = "a 1\nb 2\nc 3";
    QTest::newRow("an unfinished last line as it stands")
        << unfinished << std::vector<int>{0, 1, 2} << unfinished;
    // Row 2 has no newline in the log, so none is added after "c 3", even though another line
    // comes before it.
    QTest::newRow("an unfinished last line after another shown one")
        << unfinished << std::vector<int>{0, 2} << QByteArray("a 1\nc 3");
}

void ShownLinesSaverTest::savesTheLinesAsTheLogHasThem()
{
    QFETCH(QByteArray, log);
    QFETCH(std::vector<int>, shown);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    const Log source(dir.filePath(QStringLiteral("app.log")), log);
    ShownLinesSaver saver;
    const QString path = dir.filePath(QStringLiteral("saved.log"));
    const auto [outcome, error] =
        save(saver, source.reader, decided(rowSet(source.reader.recordCount(), shown)), path);
    QCOMPARE(outcome, ShownLinesSaver::Outcome::Saved);
    QVERIFY(error.isEmpty());
    QCOMPARE(readAll(path), saved);
    QCOMPARE(saver.savedLines(), qint64(shown.size()));
}

// More lines than one span, with spans that show all, none or some of their lines.
void ShownLinesSaverTest::savesManyLinesInSpans()
{
    QTemporaryDir dir;
    QByteArray log;
    QByteArray expected;
    std::vector<int> shown;
    // The first 9000 rows are all shown, rows 9000 to 19999 none, then every third row, plus the
    // last one.
    constexpr int lines = 40000;
    for (int i = 0; i < lines; ++i) {
        const QByteArray line = "line " + QByteArray::number(i) + '\n';
        log += line;
        const bool show = (i < 9000) || (i >= 20000 && i % 3 == 0) || i == lines - 1;
        if (show) {
            shown.push_back(i);
            expected += line;
        }
    }
    const Log source(dir.filePath(QStringLiteral("app.log")), log);
    ShownLinesSaver saver;
    QSignalSpy progress(&saver, &ShownLinesSaver::progressChanged);
    const QString path = dir.filePath(QStringLiteral("saved.log"));
    QCOMPARE(save(saver, source.reader, decided(rowSet(lines, shown)), path).first,
             ShownLinesSaver::Outcome::Saved);
    QCOMPARE(readAll(path), expected);
    QCOMPARE(saver.savedLines(), qint64(shown.size()));
    QVERIFY(!progress.isEmpty());
    // The last progress reports every row gone through, as (40000, 40000).
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(lines));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(lines));
}

void ShownLinesSaverTest::decidesTheLinesNotDecidedYet_data()
{
    // decidedRows is the size of the decided set; rows from there up to end are tested by
    // KeepPredicate, and marked rows are added to them.
    QTest::addColumn<int>("decidedRows");
    QTest::addColumn<std::vector<int>>("shownDecided");
    QTest::addColumn<std::vector<int>>("marks");
    QTest::addColumn<QByteArray>("saved");

    // The lines: keep 0, drop 1, keep 2, drop 3, keep 4. The decided rows may say otherwise
    // (marked, or decided on an earlier text of a changed last line): they stand as decided.
    QTest::newRow("nothing decided yet")
        << 0 << std::vector<int>{} << std::vector<int>{} << QByteArray("keep 0\nkeep 2\nkeep 4");
    // Rows 0 and 1 are decided with only row 1 shown, so "drop 1" stays; rows 2 to 4 are tested,
    // and only the two keep lines pass.
    QTest::newRow("some decided, the rest tested")
        << 2 << std::vector<int>{1} << std::vector<int>{} << QByteArray("drop 1\nkeep 2\nkeep 4");
    // Row 0 is decided and shown; testing passes rows 2 and 4, and the mark on row 3 adds "drop
    // 3". Mark 0 falls on a decided row and adds nothing.
    QTest::newRow("a marked line not decided yet")
        << 1 << std::vector<int>{0} << std::vector<int>{0, 3}
        << QByteArray("keep 0\nkeep 2\ndrop 3\nkeep 4");
    // Everything is decided and only row 3 is shown; its line keeps its newline because it is not
    // the unfinished last one.
    QTest::newRow("all decided") << 5 << std::vector<int>{3} << std::vector<int>{}
                                 << QByteArray("drop 3\n");
}

void ShownLinesSaverTest::decidesTheLinesNotDecidedYet()
{
    QFETCH(int, decidedRows);
    QFETCH(std::vector<int>, shownDecided);
    QFETCH(std::vector<int>, marks);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    const Log source(dir.filePath(QStringLiteral("app.log")),
                     "keep 0\ndrop 1\nkeep 2\ndrop 3\nkeep 4");
    ShownLines lines;
    lines.decided = rowSet(decidedRows, shownDecided);
    lines.end = 5;
    lines.predicate = std::make_shared<KeepPredicate>();
    lines.marks = marks;
    ShownLinesSaver saver;
    const QString path = dir.filePath(QStringLiteral("saved.log"));
    QCOMPARE(save(saver, source.reader, lines, path).first, ShownLinesSaver::Outcome::Saved);
    QCOMPARE(readAll(path), saved);
    // Lines counted from the file: newlines plus one for an unterminated last line, so "keep
    // 0\nkeep 2\nkeep 4" gives 3.
    QCOMPARE(saver.savedLines(), qint64(saved.count('\n') + (saved.endsWith('\n') ? 0 : 1)));
}

// Saved while the filters are still at work on a log of many lines: the file holds every line
// they show once they are done, the marked ones among them, not only those decided so far.
void ShownLinesSaverTest::savesEveryLineTheFiltersShowWhileTheyRun()
{
    // Twenty chunks on a one-thread pool, so the filtering is still running when its first
    // progress arrives.
    constexpr int count = 20 * RowScan::ChunkRows;
    QStringList lines;
    QByteArray expected;
    const int marked = count - 10;
    for (int i = 0; i < count; ++i) {
        const QString line = QStringLiteral("%1 m%2")
                                 .arg(i % 3 == 0 ? QLatin1String("ERROR") : QLatin1String("INFO"))
                                 .arg(i);
        lines.append(line);
        // The marked row is expected whether or not it is an ERROR line, and only once either way.
        if (i % 3 == 0 || i == marked) {
            expected += line.toUtf8() + '\n';
        }
    }
    LogFormat format;
    format.setParserPattern(QStringLiteral("(?<level>[A-Z]+) (?<msg>.*)"));
    format.setFilterMode(ShowMatchingLines);
    StringLineProvider provider(lines);
    LogModel model(provider.records(), &format);
    ScanPool pool(1);
    FilterProxyModel proxy(&model, &format, &pool);
    LineMarks marks;
    proxy.setLineMarks(&marks);
    // The mark is set before any filter exists, so the proxy already has it when filtering starts.
    marks.toggle({marked});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.log"));
    ShownLinesSaver saver;
    QSignalSpy finished(&saver, &ShownLinesSaver::finished);
    // The save starts once the filters have decided some of the lines, and no more.
    int decidedAtStart = -1;
    // Starts the save once, on the first progress that is neither 0 nor total, with shownLines()
    // as decided at that moment; the saver must decide the rest itself. With saver as context, the
    // connection ends with it.
    connect(&proxy, &FilterProxyModel::filterProgressChanged, &saver,
            [&](qint64 done, qint64 total) {
                if (done > 0 && done < total && decidedAtStart < 0) {
                    decidedAtStart = int(done);
                    saver.start(model.recordReader(), proxy.shownLines(), path);
                }
            });
    // Adding the filter starts the filtering that sends the progress above.
    format.addFilter()->setConditionText(QStringLiteral("level = ERROR"));
    QVERIFY(finished.wait(30000));
    // Proves that the save really began partway through the filtering.
    QVERIFY(decidedAtStart > 0 && decidedAtStart < count);
    QCOMPARE(finished.at(0).at(0).value<ShownLinesSaver::Outcome>(),
             ShownLinesSaver::Outcome::Saved);
    QCOMPARE(readAll(path), expected);
    // Every expected line ends in '\n', so the newline count is the line count.
    QCOMPARE(saver.savedLines(), qint64(expected.count('\n')));
}

void ShownLinesSaverTest::cancelLeavesTheOldFile()
{
    QTemporaryDir dir;
    QByteArray log;
    for (int i = 0; i < 20000; ++i) {
        log += "line " + QByteArray::number(i) + '\n';
    }
    const Log source(dir.filePath(QStringLiteral("app.log")), log);
    const QString path = dir.filePath(QStringLiteral("saved.log"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
    old.close();
    // Taken before the save, to show afterwards that no extra file is left in the folder.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    ShownLinesSaver saver;
    // The test expects a cancel asked for before start() to end the next save as Cancelled, with
    // no error text.
    saver.cancel();
    RowSet all;
    all.appendRepeated(true, source.reader.recordCount());
    const auto [outcome, error] = save(saver, source.reader, decided(all), path);
    QCOMPARE(outcome, ShownLinesSaver::Outcome::Cancelled);
    QVERIFY(error.isEmpty());
    // The file that was there before is unchanged.
    QCOMPARE(readAll(path), QByteArray("old\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

void ShownLinesSaverTest::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("readOnly");

    // The system's words, in the language the test runs in.
    QTest::newRow("missing folder")
        << QStringLiteral("missing/saved.log") << qt_error_string(ENOENT) << false;
    QTest::newRow("a folder in the way")
        << QStringLiteral("folder")
        << QCoreApplication::translate("QSaveFile", "Filename refers to a directory") << false;
    // Refused to every user, the superuser too.
    QTest::newRow("a file where a folder should be")
        << QStringLiteral("app.log/saved.log") << qt_error_string(ENOTDIR) << false;
    // The superuser is made to give up the right to write anywhere.
    QTest::newRow("read-only folder")
        << QStringLiteral("folder/saved.log") << qt_error_string(EACCES) << true;
}

void ShownLinesSaverTest::failureLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, readOnly);

    QTemporaryDir dir;
    const Log source(dir.filePath(QStringLiteral("app.log")), "a\nb\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    // Lists folders as well as files, so a leftover directory entry would also show.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ShownLinesSaver saver;
    RowSet all;
    all.appendRepeated(true, 2);
    // The guard exists only for the read-only case; reset() gives the write right back before the
    // checks and before QTemporaryDir removes the folder.
    std::optional<TestSupport::ReadOnlyDirectory> readOnlyFolder;
    if (readOnly) {
        readOnlyFolder.emplace(folder);
        QVERIFY(readOnlyFolder->isActive());
    }
    const auto [outcome, error] = save(saver, source.reader, decided(all), dir.filePath(target));
    readOnlyFolder.reset();
    QCOMPARE(outcome, ShownLinesSaver::Outcome::Failed);
    // Checked with contains(), since the error text may wrap the system's words in more text.
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // No partial or temporary file is left inside the folder.
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The source log stays intact, even when the target path runs through it.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("app.log"))), QByteArray("a\nb\n"));
}

// A QCoreApplication is enough; the spies' wait() needs only its event loop.
QTEST_GUILESS_MAIN(ShownLinesSaverTest)
#include "shownlinessavertest.moc"
