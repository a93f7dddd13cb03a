// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shownlinessaver.h"

#include "lines/filebytes.h"
#include "lines/linescanner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

namespace
{

// A log on disk and a reader of its lines, as a file source makes them.
struct Log
{
    explicit Log(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the test log");
        }
        file.close();
        auto source =
            std::make_shared<FileBytes>(::open(QFile::encodeName(path).constData(), O_RDONLY));
        LineScanner scanner;
        while (scanner.scanned() < bytes.size()) {
            if (!scanner.scan(*source, bytes.size())) {
                qFatal("cannot index the test log");
            }
        }
        reader = LineReader(scanner.index().snapshot(), source, LineReader::Terminators::Stripped);
    }
    LineReader reader;
};

RowSet rowSet(int size, const std::vector<int> &members)
{
    RowSet rows;
    rows.appendRepeated(false, size);
    return rows.united(members, size);
}

// Runs a save to its end: its outcome and error.
std::pair<ShownLinesSaver::Outcome, QString> save(ShownLinesSaver &saver, const LineReader &reader,
                                                  const RowSet &rows, const QString &path)
{
    QSignalSpy finished(&saver, &ShownLinesSaver::finished);
    saver.start(reader, rows, path);
    if (!finished.wait(30000)) {
        return {ShownLinesSaver::Outcome::Failed, QStringLiteral("never finished")};
    }
    return {finished.at(0).at(0).value<ShownLinesSaver::Outcome>(),
            finished.at(0).at(1).toString()};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class ShownLinesSaverTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void savesTheLinesAsTheLogHasThem_data();
    void savesTheLinesAsTheLogHasThem();
    void savesManyLinesInSpans();
    void cancelLeavesTheOldFile();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
};

void ShownLinesSaverTest::savesTheLinesAsTheLogHasThem_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<std::vector<int>>("shown");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray mixed = "one\r\ntw\xC3\xB6\n\xFF\xFE raw\n\nfive\n";
    QTest::newRow("every line, bytes untouched")
        << mixed << std::vector<int>{0, 1, 2, 3, 4} << mixed;
    QTest::newRow("some lines") << mixed << std::vector<int>{0, 2, 3}
                                << QByteArray("one\r\n\xFF\xFE raw\n\n");
    QTest::newRow("no line") << mixed << std::vector<int>{} << QByteArray();
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBFhead\ntail\n") << std::vector<int>{0}
        << QByteArray("\xEF\xBB\xBFhead\n");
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
        save(saver, source.reader, rowSet(source.reader.lineCount(), shown), path);
    QCOMPARE(outcome, ShownLinesSaver::Outcome::Saved);
    QVERIFY(error.isEmpty());
    QCOMPARE(readAll(path), saved);
}

// More lines than one span, with spans that show all, none or some of their lines.
void ShownLinesSaverTest::savesManyLinesInSpans()
{
    QTemporaryDir dir;
    QByteArray log;
    QByteArray expected;
    std::vector<int> shown;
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
    QCOMPARE(save(saver, source.reader, rowSet(lines, shown), path).first,
             ShownLinesSaver::Outcome::Saved);
    QCOMPARE(readAll(path), expected);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(shown.size()));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(shown.size()));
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
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    ShownLinesSaver saver;
    saver.cancel();
    RowSet all;
    all.appendRepeated(true, source.reader.lineCount());
    const auto [outcome, error] = save(saver, source.reader, all, path);
    QCOMPARE(outcome, ShownLinesSaver::Outcome::Cancelled);
    QVERIFY(error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("old\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

void ShownLinesSaverTest::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("missing folder") << QStringLiteral("missing/saved.log")
                                    << QStringLiteral("No such file or directory") << false;
    QTest::newRow("a folder in the way") << QStringLiteral("folder") << QString() << false;
    QTest::newRow("read-only folder")
        << QStringLiteral("folder/saved.log") << QStringLiteral("Permission denied") << true;
    // Not even the superuser, who writes into read-only folders, may create a file here.
    QTest::newRow("a folder nobody may write into")
        << QStringLiteral("/proc/tarnview-saved.log") << QString() << false;
}

void ShownLinesSaverTest::failureLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, readOnly);
    if (readOnly && ::geteuid() == 0) {
        QSKIP("the superuser writes into read-only folders");
    }

    QTemporaryDir dir;
    const Log source(dir.filePath(QStringLiteral("app.log")), "a\nb\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    if (readOnly) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ShownLinesSaver saver;
    RowSet all;
    all.appendRepeated(true, 2);
    const auto [outcome, error] = save(saver, source.reader, all, dir.filePath(target));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(outcome, ShownLinesSaver::Outcome::Failed);
    QVERIFY2(!error.isEmpty(), "the reason is told");
    if (!reason.isEmpty()) {
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(ShownLinesSaverTest)
#include "shownlinessavertest.moc"
