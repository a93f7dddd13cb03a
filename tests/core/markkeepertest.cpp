// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/markkeeper.h"

#include "core/linemarks.h"
#include "core/logmodel.h"
#include "formats/logformat.h"
#include "lines/filelineprovider.h"
#include "lines/joinedlineprovider.h"
#include "records/recordsource.h"
#include "settings/config.h"

#include "testsupport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Registering std::vector<int> as a metatype lets QTest::addColumn and QFETCH carry row lists as
// test data.
Q_DECLARE_METATYPE(std::vector<int>)

namespace
{

// "line from" … "line from + count − 1", each with its newline.
QByteArray numbered(int from, int count)
{
    QByteArray text;
    for (int i = from; i < from + count; ++i) {
        text += "line " + QByteArray::number(i) + " of the log\n";
    }
    return text;
}

// A log opened as the main controller opens it, with a keeper of its marks.
struct Opened
{
    // Members are built in declaration order, not in the order of this list. So format and
    // provider exist before records and model use them, and marks exists before keeper takes its
    // address.
    Opened(Config *config, const QString &path, std::unique_ptr<LineProvider> lineProvider)
        : provider(std::move(lineProvider))
        , records(provider.get())
        , model(&records, format.get())
        , keeper(config, path, &records, &model, &marks)
    {}

    std::unique_ptr<LogFormat> format = LogFormat::createDefault();
    std::unique_ptr<LineProvider> provider;
    RecordSource records;
    LogModel model;
    LineMarks marks;
    // Declared last, the keeper is built after everything it is handed and destroyed before any of
    // it.
    MarkKeeper keeper;
};

// Reads the path as one plain file.
std::unique_ptr<Opened> openPlain(Config *config, const QString &path)
{
    return std::make_unique<Opened>(config, path, std::make_unique<FileLineProvider>(path));
}

// Members chooses whether only the file at path is read or its rotated files are joined with it.
std::unique_ptr<Opened> openJoined(Config *config, const QString &path,
                                   JoinedLineProvider::Members members)
{
    return std::make_unique<Opened>(config, path,
                                    std::make_unique<JoinedLineProvider>(path, members));
}

// The 1-based line numbers kept for the log.
QList<int> keptLines(const Config &config, const QString &path)
{
    QList<int> lines;
    // With no "lines" entry kept for the path, the array is empty and so is the list.
    const QJsonArray kept = config.lineMarks(path).value(QStringLiteral("lines")).toArray();
    for (const QJsonValue &line : kept) {
        lines.append(line.toInt());
    }
    return lines;
}

// Marks hold 0-based rows while the settings keep 1-based lines, so {2, 5, 8} becomes {3, 6, 9}.
QList<int> plusOne(const std::vector<int> &rows)
{
    QList<int> lines;
    for (int row : rows) {
        lines.append(row + 1);
    }
    return lines;
}

} // namespace

class MarkKeeperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so runs leave the user's own locations
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void marksGoFromTheFirstChange_data();
    void marksGoFromTheFirstChange();
    void marksKeptByAnEarlierVersion_data();
    void marksKeptByAnEarlierVersion();
    void marksOfAJoinedLogSurviveReopening_data();
    void marksOfAJoinedLogSurviveReopening();
};

void MarkKeeperTest::marksGoFromTheFirstChange_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<std::vector<int>>("marked");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<std::vector<int>>("kept");

    const QByteArray log = numbered(0, 10);
    // In the 10-line log these are its third, sixth and ninth lines.
    const std::vector<int> marked{2, 5, 8};
    QTest::newRow("unchanged") << log << marked << log << marked;
    QTest::newRow("lines appended") << log << marked << QByteArray(log + numbered(10, 5)) << marked;
    // The last line has no newline, so row 2 is an unfinished record that is still marked.
    const QByteArray partial = "a one\nb two\nc partial";
    QTest::newRow("the unfinished last line completed, lines after it")
        << partial << std::vector<int>{0, 2} << QByteArray(partial + " more\nd four\n")
        << std::vector<int>{0, 2};
    QTest::newRow("the unfinished last line grown, still unfinished")
        << partial << std::vector<int>{0, 2} << QByteArray(partial + " mo")
        << std::vector<int>{0, 2};
    // Only rows 0 and 1 remain, so every mark lies past the end.
    QTest::newRow("cut short before the marks")
        << log << marked << numbered(0, 2) << std::vector<int>{};
    // Rows 0 to 3 remain: row 2 stays, while rows 5 and 8 are gone.
    QTest::newRow("cut short between the marks")
        << log << marked << numbered(0, 4) << std::vector<int>{2};
    QTest::newRow("emptied") << log << marked << QByteArray() << std::vector<int>{};
    QByteArray firstChanged = log;
    // Only row 0 differs. Marks go from the first change on, so all three go even though rows 2, 5
    // and 8 are untouched.
    firstChanged.replace(0, 4, "LINE");
    QTest::newRow("only the first line changed")
        << log << marked << firstChanged << std::vector<int>{};
    QByteArray markChanged = log;
    // The first difference is at row 5, so row 2 before it is kept while rows 5 and 8 go.
    markChanged.replace("line 5 of", "line 5 in");
    QTest::newRow("a marked line rewritten") << log << marked << markChanged << std::vector<int>{2};
    // "new" becomes row 4. The log first differs there, so only row 2 survives, even though the
    // old rows 5 and 8 still exist one row lower.
    QTest::newRow("a line inserted between the marks")
        << log << marked << QByteArray(numbered(0, 4) + "new\n" + numbered(4, 6))
        << std::vector<int>{2};
    QTest::newRow("replaced by other lines of the same size")
        << log << marked << numbered(10, 10) << std::vector<int>{};
}

// Marks come back with the file while it holds the lines they marked; from the first place it
// does not, they go, and the settings keep what still applies.
void MarkKeeperTest::marksGoFromTheFirstChange()
{
    QFETCH(QByteArray, before);
    QFETCH(std::vector<int>, marked);
    QFETCH(QByteArray, after);
    QFETCH(std::vector<int>, kept);

    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    const QString path = dir.filePath(QStringLiteral("app.log"));
    QVERIFY(TestSupport::writeFile(path, before));
    auto opened = openPlain(&config, path);
    // Marks need their rows read, so toggling waits until the whole log is in.
    QTRY_VERIFY(opened->provider->isCaughtUp());
    opened->marks.toggle(marked);
    // The settings already hold the marks right after the toggle, before the log is closed.
    QCOMPARE(keptLines(config, path), plusOne(marked));
    // Ending the first session here means the second open starts from nothing but what the
    // settings kept.
    opened.reset();

    QVERIFY(TestSupport::writeFile(path, after));
    opened = openPlain(&config, path);
    // Decided at the latest once the log is read to its end.
    QTRY_VERIFY(opened->provider->isCaughtUp());
    QCOMPARE(opened->marks.rows(), kept);
    QCOMPARE(keptLines(config, path), plusOne(kept));
    if (kept.empty()) {
        // With nothing left, the entry for the path is dropped whole, not left with an empty list.
        QVERIFY(config.lineMarks(path).isEmpty());
    }
}

// What an earlier version kept, the fingerprints of the first and of the last marked line only,
// is checked by those two lines.
void MarkKeeperTest::marksKeptByAnEarlierVersion_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<std::vector<int>>("kept");

    const QByteArray log = numbered(0, 10);
    QTest::newRow("unchanged") << log << std::vector<int>{2, 5};
    QByteArray changed = log;
    changed.replace("line 5 of", "line 5 in");
    QTest::newRow("the last marked line rewritten") << changed << std::vector<int>{2};
    changed = log;
    changed.replace("line 0 of", "line 0 in");
    QTest::newRow("the first line rewritten") << changed << std::vector<int>{};
}

void MarkKeeperTest::marksKeptByAnEarlierVersion()
{
    QFETCH(QByteArray, after);
    QFETCH(std::vector<int>, kept);

    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    const QString path = dir.filePath(QStringLiteral("app.log"));
    const QByteArray log = numbered(0, 10);
    // A fingerprint is the first 16 hex digits of the SHA-1 of one line, newline included.
    const auto print = [](const QByteArray &line) {
        return QString::fromLatin1(
            QCryptographicHash::hash(line, QCryptographicHash::Sha1).toHex().left(16));
    };
    config.setLineMarks(path, {{QStringLiteral("lines"), QJsonArray{3, 6}},
                               {QStringLiteral("size"), double(log.size())},
                               {QStringLiteral("first"), print(numbered(0, 1))},
                               {QStringLiteral("last"), print(numbered(5, 1))}});
    QVERIFY(TestSupport::writeFile(path, after));
    const auto opened = openPlain(&config, path);
    QTRY_VERIFY(opened->provider->isCaughtUp());
    QCOMPARE(opened->marks.rows(), kept);
}

void MarkKeeperTest::marksOfAJoinedLogSurviveReopening_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("rotatedSet");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");

    // Each program gives one unchanged case and one replaced case. The rotated set is tried with
    // gzip only, which compresses its oldest member.
    for (const char *program : {"gzip", "bzip2", "xz", "zstd"}) {
        QTest::addRow("%s: unchanged", program)
            << QString::fromLatin1(program) << false << QStringLiteral("none") << true;
        QTest::addRow("%s: replaced", program)
            << QString::fromLatin1(program) << false << QStringLiteral("replace") << false;
    }
    QTest::newRow("rotated set: unchanged")
        << QStringLiteral("gzip") << true << QStringLiteral("none") << true;
    QTest::newRow("rotated set: appended to")
        << QStringLiteral("gzip") << true << QStringLiteral("append") << true;
    QTest::newRow("rotated set: the live file replaced")
        << QStringLiteral("gzip") << true << QStringLiteral("replace") << false;
}

// A compressed log, or a log read with its rotated files, holds more text than its file: its
// marks come back by what its source reads, not by the size of the file at its path.
void MarkKeeperTest::marksOfAJoinedLogSurviveReopening()
{
    QFETCH(QString, program);
    QFETCH(bool, rotatedSet);
    QFETCH(QString, change);
    QFETCH(bool, kept);

    QTemporaryDir dir;
    Config config(dir.filePath(QStringLiteral("config.json")));
    const QHash<QString, QString> extensions{{QStringLiteral("gzip"), QStringLiteral(".gz")},
                                             {QStringLiteral("bzip2"), QStringLiteral(".bz2")},
                                             {QStringLiteral("xz"), QStringLiteral(".xz")},
                                             {QStringLiteral("zstd"), QStringLiteral(".zst")}};
    // Only a single compressed log gets the program's extension. In a rotated set the live file
    // stays plain "app.log".
    const QString path = dir.filePath(QStringLiteral("app.log") +
                                      (rotatedSet ? QString() : extensions.value(program)));
    // An empty compression result counts as a failed write, so the QVERIFY around it fails instead
    // of a log being written with no text.
    const auto write = [&](const QByteArray &liveText) {
        if (rotatedSet) {
            return TestSupport::writeFile(path, liveText);
        }
        const QByteArray compressed = TestSupport::compressedWith(program, liveText);
        return !compressed.isEmpty() && TestSupport::writeFile(path, compressed);
    };
    if (rotatedSet) {
        QVERIFY(TestSupport::writeFile(path + QStringLiteral(".2.gz"),
                                       TestSupport::compressedWith(program, numbered(0, 100))));
        QVERIFY(TestSupport::writeFile(path + QStringLiteral(".1"), numbered(100, 100)));
        QVERIFY(write(numbered(200, 100)));
    } else {
        QVERIFY(write(numbered(0, 300)));
    }
    const auto members =
        rotatedSet ? JoinedLineProvider::Members::WithRotated : JoinedLineProvider::Members::File;
    auto opened = openJoined(&config, path, members);
    QTRY_VERIFY(opened->provider->isCaughtUp());
    QCOMPARE(opened->provider->lineCount(), 300);
    // In the rotated set these are rows 50 and 150 in the two rotated members, plus 250 and the
    // last row, 299, in the live file.
    const std::vector<int> marked{50, 150, 250, 299};
    opened->marks.toggle(marked);
    opened.reset();

    if (change == QLatin1String("append")) {
        // Appending grows only the live file, and the 300 marked lines stay as they were.
        QVERIFY(TestSupport::appendToFile(path, numbered(300, 5)));
    } else if (change == QLatin1String("replace")) {
        QVERIFY(write(numbered(1000, 100)));
    }
    opened = openJoined(&config, path, members);
    QTRY_VERIFY(opened->provider->isCaughtUp());
    // If the live file of a rotated set is replaced, the first change is at row 200, so rows 50
    // and 150 in the untouched members survive. If a single file is replaced, the first change is
    // at row 0, so every mark goes.
    const std::vector<int> expected = kept         ? marked
                                      : rotatedSet ? std::vector<int>{50, 150}
                                                   : std::vector<int>{};
    QCOMPARE(opened->marks.rows(), expected);
    QCOMPARE(keptLines(config, path), plusOne(expected));
}

// The test needs no GUI, so a QCoreApplication runs it.
QTEST_GUILESS_MAIN(MarkKeeperTest)
#include "markkeepertest.moc"
