// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filelineprovider.h"
#include "lines/filewatcher.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTextDecoder>

#include <memory>
#include <random>

#include <sys/stat.h>

namespace
{

// Lines of 80 bytes that make more text than a source keeps decoded.
constexpr int bigTextLines = 200000;

// The complete lines of UTF-8 text, each decoded by itself.
QStringList completeLines(const QByteArray &bytes)
{
    QStringList lines;
    int start = 0;
    for (int newline = bytes.indexOf('\n'); newline >= 0; newline = bytes.indexOf('\n', start)) {
        // A carriage return right before the newline is part of the line end.
        const int end = newline > start && bytes.at(newline - 1) == '\r' ? newline - 1 : newline;
        lines.append(QString::fromUtf8(bytes.constData() + start, end - start));
        start = newline + 1;
    }
    return lines;
}

// What a source shows of UTF-8 text read to its end: the complete lines, and the text after the
// last newline as an unfinished line, less the start of a character still to be completed.
QStringList shownLines(const QByteArray &bytes)
{
    QStringList lines = completeLines(bytes);
    const QByteArray tail = bytes.mid(bytes.lastIndexOf('\n') + 1);
    const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForMib(106)->makeDecoder());
    const QString unfinished = decoder->toUnicode(tail);
    if (!unfinished.isEmpty())
        lines.append(unfinished);
    return lines;
}

// Follows a source the way the table model does: on growth it copies the new lines at once (the
// references are valid only until the next change), on anything else it starts over; an
// unfinished last line that changed is copied again.
class Consumer : public QObject
{
public:
    explicit Consumer(LineProvider *provider)
    {
        connect(provider, &LineProvider::lineCountChanged, this,
                [this, provider](int newCount, int oldCount) {
                    announcements.append(QStringLiteral("%1/%2").arg(newCount).arg(oldCount));
                    if (newCount > oldCount) {
                        if (lines.size() != oldCount)
                            consistent = false;
                    } else {
                        lines.clear();
                    }
                    for (int i = lines.size(); i < newCount; ++i)
                        lines.append(provider->line(i).toString());
                    if (newCount != provider->lineCount())
                        consistent = false;
                });
        connect(provider, &LineProvider::lastLineChanged, this, [this, provider](int row) {
            announcements.append(QStringLiteral("last %1").arg(row));
            if (row != lines.size() - 1)
                consistent = false;
            else
                lines[row] = provider->line(row).toString();
        });
    }
    QStringList announcements; // "new/old", "last row"
    QStringList lines;
    bool consistent = true; // growth always started at the count seen before
};

qint64 modificationTime(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Rewrites the file with data at a later modification time than it has: a file system keeps
// times in ticks of some milliseconds, and a rewrite within the tick of the last write leaves
// nothing that tells it.
void rewriteLater(const QString &path, const QByteArray &data)
{
    const qint64 before = modificationTime(path);
    do
        QVERIFY(TestSupport::writeFile(path, data));
    while (modificationTime(path) == before);
}

// Lines of random length with multi-byte characters and carriage returns, some very long.
QByteArray randomText(std::mt19937 &random, int bytes)
{
    static const char *const pieces[] = {
        "a", "Z", "7", " ", "\r", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    QByteArray text;
    while (text.size() < bytes) {
        const int k = kind(random);
        const int length = k < 5    ? 0
                           : k < 98 ? std::uniform_int_distribution<int>(1, 150)(random)
                                    : std::uniform_int_distribution<int>(2000, 200000)(random);
        for (int i = 0; i < length; ++i)
            text += pieces[piece(random)];
        text += '\n';
    }
    return text;
}

// Line i of the generated big file, without its newline.
QByteArray bigFileLine(qint64 i)
{
    static const QByteArray filler = QByteArray("abcdefghijklmnopqrstuvwxyz0123456789").repeated(5);
    QByteArray line = "line " + QByteArray::number(i).rightJustified(10, '0') + ' ' +
                      filler.left(int((i * 7919) % 150));
    if (i % 1000 == 999)
        line += "\xC3\xA9";
    return line;
}

} // namespace

class FileLineProviderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<QProcess::ExitStatus>(); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("app.log"));
    }

    void initialRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("lines") << QByteArray("one\ntwo\n") << TestSupport::words({"one", "two"});
        QTest::newRow("last line without newline")
            << QByteArray("one\ntwo") << TestSupport::words({"one", "two"});
        QTest::newRow("only an unfinished line")
            << QByteArray("one") << TestSupport::words({"one"});
        QTest::newRow("unfinished line ending in half a character")
            << QByteArray("one\n\xC3\xA9\xE2\x82")
            << QStringList{QStringLiteral("one"), QStringLiteral("é")};
        QTest::newRow("empty lines") << QByteArray("\n\nx\n") << TestSupport::words({"", "", "x"});
        QTest::newRow("CRLF: the carriage return is part of the line end")
            << QByteArray("one\r\ntwo\r\n\r\n") << TestSupport::words({"one", "two", ""});
        QTest::newRow("carriage return alone")
            << QByteArray("a\rb\n") << TestSupport::words({"a\rb"});
        QTest::newRow("carriage return before a CRLF line end")
            << QByteArray("a\r\r\nb\r\n") << TestSupport::words({"a\r", "b"});
        QTest::newRow("unfinished line ending in a carriage return keeps it")
            << QByteArray("one\r\ntwo\r") << TestSupport::words({"one", "two\r"});
        QTest::newRow("byte order mark and CRLF")
            << QByteArray("\xEF\xBB\xBF\r\none\r\n") << TestSupport::words({"", "one"});
        QTest::newRow("multi-byte characters")
            << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n")
            << QStringList{QStringLiteral("é€😀")};
        QTest::newRow("invalid UTF-8")
            << QByteArray("a\xFF"
                          "b\n\xC3(\n")
            << QStringList{QStringLiteral("a\uFFFDb"), QStringLiteral("\uFFFD(")};
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBFone\n") << QStringList{QStringLiteral("one")};
    }
    void initialRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        QVERIFY(TestSupport::writeFile(m_path, content));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        // Nothing before the event loop runs: the creator connects first.
        QCOMPARE(provider.lineCount(), 0);
        if (!lines.isEmpty()) {
            QTRY_VERIFY(!consumer.announcements.isEmpty());
            QCOMPARE(consumer.announcements, QStringList{QStringLiteral("%1/0").arg(lines.size())});
            QCOMPARE(TestSupport::allLines(provider), lines);
        }
        // Following goes on from there; an empty file was read without an announcement. An
        // unfinished last line is completed in place.
        const bool unfinished = !content.isEmpty() && !content.endsWith('\n');
        QVERIFY(TestSupport::appendToFile(m_path, "end\n"));
        const QStringList after = completeLines(content + "end\n");
        QStringList expected;
        if (!lines.isEmpty())
            expected.append(QStringLiteral("%1/0").arg(lines.size()));
        if (unfinished)
            expected.append(QStringLiteral("last %1").arg(lines.size() - 1));
        else
            expected.append(QStringLiteral("%1/%2").arg(after.size()).arg(lines.size()));
        QTRY_COMPARE(consumer.announcements, expected);
        QCOMPARE(consumer.lines, after);
        QCOMPARE(TestSupport::allLines(provider), after);
    }

    // The text after the last newline is shown as the last line, and changes in place as it
    // grows and when its newline comes; the lines after it are growth.
    void unfinishedLastLineGrowsInPlace()
    {
        QVERIFY(TestSupport::writeFile(m_path, "first\n"));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"1/0"}));
        QVERIFY(!provider.reader().index().isLastLineUnfinished());
        QVERIFY(TestSupport::appendToFile(m_path, "second\nthird\nfou"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"1/0", "4/1"}));
        QCOMPARE(TestSupport::allLines(provider),
                 TestSupport::words({"first", "second", "third", "fou"}));
        QVERIFY(provider.reader().index().isLastLineUnfinished());
        QVERIFY(TestSupport::appendToFile(m_path, "rt"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"1/0", "4/1", "last 3"}));
        QCOMPARE(TestSupport::allLines(provider),
                 TestSupport::words({"first", "second", "third", "fourt"}));
        QVERIFY(TestSupport::appendToFile(m_path, "h\nfif"));
        QTRY_COMPARE(consumer.announcements,
                     TestSupport::words({"1/0", "4/1", "last 3", "last 3", "5/4"}));
        QCOMPARE(TestSupport::allLines(provider),
                 TestSupport::words({"first", "second", "third", "fourth", "fif"}));
        QVERIFY(TestSupport::appendToFile(m_path, "th\n"));
        QTRY_COMPARE(consumer.announcements,
                     TestSupport::words({"1/0", "4/1", "last 3", "last 3", "5/4", "last 4"}));
        QCOMPARE(TestSupport::allLines(provider),
                 TestSupport::words({"first", "second", "third", "fourth", "fifth"}));
        QVERIFY(!provider.reader().index().isLastLineUnfinished());
        QVERIFY(consumer.consistent);
        QCOMPARE(consumer.lines, TestSupport::allLines(provider));
    }

    // The file is rewritten in place (truncated, then written) before the source looks.
    void rewrittenInPlace_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("shorter text") << QByteArray("one\ntwo\nthree\n") << QByteArray("new\n");
        QTest::newRow("emptied") << QByteArray("one\ntwo\n") << QByteArray();
        QTest::newRow("same size") << QByteArray("aaaa\nbbbb\n") << QByteArray("cccc\ndddd\n");
        QTest::newRow("copytruncate, written past the old size")
            << QByteArray("old 1\nold 2\n") << QByteArray("new 1\nnew 2\nnew 3\nnew 4\n");
        QTest::newRow("copytruncate, same first line, written past the old size")
            << QByteArray("started\nold\n") << QByteArray("started\nnew line\nand more\n");
        // Beyond the first 4 KiB that are compared.
        const QByteArray start = QByteArray("same start\n").repeated(1000);
        QTest::newRow("same size and start, another end") << start + "old end\n"
                                                          << start + "new end\n";
        QTest::newRow("same size, start and end, another middle")
            << start + "old middle\n" + start << start + "new middle\n" + start;
    }
    void rewrittenInPlace()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QVERIFY(TestSupport::writeFile(m_path, before));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        const int oldCount = completeLines(before).size();
        QTRY_COMPARE(provider.lineCount(), oldCount);

        QTest::ignoreMessage(QtInfoMsg, "File truncated, re-reading");
        rewriteLater(m_path, after);
        const QStringList lines = completeLines(after);
        QStringList expected{QStringLiteral("%1/0").arg(oldCount),
                             QStringLiteral("0/%1").arg(oldCount)};
        if (!lines.isEmpty())
            expected.append(QStringLiteral("%1/0").arg(lines.size()));
        QTRY_COMPARE(consumer.announcements, expected);
        QCOMPARE(TestSupport::allLines(provider), lines);
        QCOMPARE(consumer.lines, lines);
    }

    void truncatedThenWrittenLater()
    {
        QVERIFY(TestSupport::writeFile(m_path, "one\ntwo\n"));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0"}));
        QTest::ignoreMessage(QtInfoMsg, "File truncated, re-reading");
        QVERIFY(QFile::resize(m_path, 0));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "0/2"}));
        QVERIFY(TestSupport::appendToFile(m_path, "three\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "0/2", "1/0"}));
        QCOMPARE(TestSupport::allLines(provider), TestSupport::words({"three"}));
    }

    // Changed attributes and repeated notifications leave the content as it is.
    void notificationWithoutNewDataChangesNothing()
    {
        QVERIFY(TestSupport::writeFile(m_path, "one\ntwo\n"));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0"}));
        auto *watcher = provider.findChild<FileWatcher *>();
        QVERIFY(watcher);
        QSignalSpy changes(watcher, &FileWatcher::fileChanged);
        QVERIFY(QFile::setPermissions(m_path, QFile::permissions(m_path) ^ QFile::ExeOwner));
        QVERIFY(changes.wait());
        Q_EMIT watcher->fileChanged();
        QCOMPARE(consumer.announcements, TestSupport::words({"2/0"}));
        QVERIFY(TestSupport::appendToFile(m_path, "three\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "3/2"}));
        QCOMPARE(TestSupport::allLines(provider), TestSupport::words({"one", "two", "three"}));
    }

    // Each way of taking the file away and bringing another one in: delete and re-create, and
    // logrotate's create mode (rename away, create); with the event loop running in between
    // (the source sees the gap) or not.
    void replacedByAnotherFile_data() { TestSupport::addFileReplacementRows(); }
    void replacedByAnotherFile()
    {
        QFETCH(QString, removal);
        QFETCH(QString, arrival);
        QFETCH(bool, seesGap);
        const QString rotated = m_path + QStringLiteral(".1");
        QVERIFY(TestSupport::writeFile(m_path, "old 1\nold 2\n"));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0"}));

        QVERIFY(TestSupport::takeFileAway(m_path, removal));
        if (seesGap)
            QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "0/2"}));
        QVERIFY(TestSupport::bringFileIn(m_path, arrival, "new 1\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "0/2", "1/0"}));
        QCOMPARE(TestSupport::allLines(provider), TestSupport::words({"new 1"}));

        // The new file is followed, the old one no longer.
        if (removal == QLatin1String("rename"))
            QVERIFY(TestSupport::appendToFile(rotated, "old 3\n"));
        QVERIFY(TestSupport::appendToFile(m_path, "new 2\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "0/2", "1/0", "2/1"}));
        QCOMPARE(TestSupport::allLines(provider), TestSupport::words({"new 1", "new 2"}));
    }

    void fileAppearsLater_data()
    {
        QTest::addColumn<bool>("createdEmpty");
        QTest::newRow("created with lines") << false;
        QTest::newRow("created empty, written later") << true;
    }
    void fileAppearsLater()
    {
        QFETCH(bool, createdEmpty);
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(TestSupport::quoted(m_path) +
                                        QStringLiteral(" not found; waiting for it to appear")));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QCOMPARE(provider.problem(), LineProvider::Problem::NotFound);
        if (createdEmpty) {
            QVERIFY(TestSupport::writeFile(m_path, QByteArray()));
            QSignalSpy created(provider.findChild<FileWatcher *>(), &FileWatcher::fileCreated);
            QVERIFY(created.wait());
        }
        QVERIFY(TestSupport::appendToFile(m_path, "one\ntwo\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0"}));
        QCOMPARE(TestSupport::allLines(provider), TestSupport::words({"one", "two"}));
        QCOMPARE(provider.problem(), LineProvider::Problem::None);
    }

    void fileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a directory at the path") << QStringLiteral("directory");
        QTest::newRow("no permission to read") << QStringLiteral("unreadable");
        // Opening a pipe for reading would wait for a writer: it is not even tried.
        QTest::newRow("a named pipe at the path") << QStringLiteral("pipe");
    }
    void fileThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        QString error;
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(m_path));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
            error = QStringLiteral("Not a regular file");
        } else {
            QVERIFY(TestSupport::writeFile(m_path, "secret\n"));
            QVERIFY(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
            QFile probe(m_path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("This user reads files without read permission (root)");
        }
        if (error.isEmpty()) {
            QFile probe(m_path);
            QVERIFY(!probe.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            error = probe.errorString();
        }
        const QString warning = QStringLiteral("Failed to open ") + TestSupport::quoted(m_path) +
                                QStringLiteral(" : ") + TestSupport::quoted(error);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QSignalSpy problems(&provider, &LineProvider::problemChanged);
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"0/0"}));
        QCOMPARE(provider.lineCount(), 0);
        // The window tells the user why.
        const LineProvider::Problem problem =
            kind == QLatin1String("directory") ? LineProvider::Problem::Directory
            : kind == QLatin1String("pipe")    ? LineProvider::Problem::NotRegularFile
                                               : LineProvider::Problem::NoPermission;
        QCOMPARE(provider.problem(), problem);
        QCOMPARE(provider.problemDetail(), QString());

        // Once a readable file takes its place, it is read.
        if (kind == QLatin1String("directory"))
            QVERIFY(QDir(m_path).removeRecursively());
        else
            QVERIFY(QFile::remove(m_path));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"0/0", "0/0"}));
        QCOMPARE(provider.problem(), LineProvider::Problem::NotFound);
        QVERIFY(TestSupport::writeFile(m_path, "readable\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"0/0", "0/0", "1/0"}));
        QCOMPARE(TestSupport::allLines(provider), TestSupport::words({"readable"}));
        QCOMPARE(provider.problem(), LineProvider::Problem::None);
        QVERIFY(problems.count() >= 2);
    }

    // The kernel's files under /proc report a size of 0 but hold text: they are read to their
    // end. The fields of a process's status change as it runs; their names stay.
    void fileWithoutSizeIsReadToItsEnd_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("process limits") << QStringLiteral("/proc/self/limits");
        QTest::newRow("process status") << QStringLiteral("/proc/self/status");
    }
    void fileWithoutSizeIsReadToItsEnd()
    {
        QFETCH(QString, path);
        if (QFileInfo(path).size() != 0)
            QSKIP("The system reports a size for this file");
        const auto names = [](const QStringList &lines) {
            QStringList fields;
            for (const QString &line : lines)
                fields.append(line.section(QLatin1Char(':'), 0, 0));
            return fields;
        };
        const QStringList expected = names(completeLines(TestSupport::readAll(path)));
        QVERIFY(expected.size() > 5);
        FileLineProvider provider(path);
        Consumer consumer(&provider);
        QTRY_COMPARE(names(consumer.lines), expected);
        QCOMPARE(names(TestSupport::allLines(provider)), expected);
        QCOMPARE(provider.problem(), LineProvider::Problem::None);
    }

    // A character whose bytes arrive in two writes, each read separately.
    void characterSplitBetweenReads_data()
    {
        QTest::addColumn<QByteArray>("character");
        QTest::addColumn<int>("split");
        QTest::newRow("2 bytes, 1 + 1") << QByteArray("\xC3\xA9") << 1;
        QTest::newRow("3 bytes, 2 + 1") << QByteArray("\xE2\x82\xAC") << 2;
        QTest::newRow("4 bytes, 1 + 3") << QByteArray("\xF0\x9F\x98\x80") << 1;
        QTest::newRow("4 bytes, 2 + 2") << QByteArray("\xF0\x9F\x98\x80") << 2;
        QTest::newRow("4 bytes, 3 + 1") << QByteArray("\xF0\x9F\x98\x80") << 3;
        // An unfinished character: as many replacement characters as when read at once.
        QTest::newRow("unfinished, 2 + 1") << QByteArray("\xE2\x82(") << 2;
        QTest::newRow("unfinished, 1 + 2") << QByteArray("\xF0\x9F(") << 1;
    }
    void characterSplitBetweenReads()
    {
        QFETCH(QByteArray, character);
        QFETCH(int, split);
        QVERIFY(TestSupport::writeFile(m_path, "first\nx" + character.left(split)));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0"}));
        // The start of a character still to come is not shown as a broken one.
        QCOMPARE(provider.line(1).toString(), shownLines("first\nx" + character.left(split)).at(1));
        QVERIFY(TestSupport::appendToFile(m_path, character.mid(split) + "y\n"));
        QTRY_COMPARE(consumer.announcements, TestSupport::words({"2/0", "last 1"}));
        QCOMPARE(provider.line(1).toString(), QString::fromUtf8("x" + character + "y"));
    }

    // Enough text for several internal blocks, read at once and then followed across blocks.
    void largeTextReadAndFollowed()
    {
        std::mt19937 random(20260101);
        const QByteArray first = randomText(random, 24 << 20);
        QVERIFY(TestSupport::writeFile(m_path, first + "unfinished "));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        const QStringList firstLines = shownLines(first + "unfinished ");
        // Announced in batches while the file is read, each a growth.
        QTRY_COMPARE_WITH_TIMEOUT(provider.lineCount(), firstLines.size(), 60000);
        QVERIFY(consumer.consistent);
        QCOMPARE(consumer.lines, firstLines);
        QCOMPARE(TestSupport::allLines(provider), firstLines);

        QVERIFY(TestSupport::appendToFile(m_path, "line\n"));
        QByteArray more = "line\n";
        int count = firstLines.size();
        for (int i = 0; i < 12; ++i) {
            const QByteArray piece = randomText(random, 1 << 20);
            QVERIFY(TestSupport::appendToFile(m_path, piece));
            more += piece;
            count += piece.count('\n');
            QTRY_COMPARE(provider.lineCount(), count);
        }
        const QStringList lines = completeLines(first + "unfinished " + more);
        QCOMPARE(consumer.lines, lines);
        QCOMPARE(TestSupport::allLines(provider), lines);
        QVERIFY(consumer.consistent);
    }

    void overlongLineIsCut()
    {
        const int longest = 64 << 20;
        QVERIFY(TestSupport::writeFile(m_path, QByteArray(longest + 5, 'x') + "\nnext\n"));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Splitting an overlong line in ") +
                                        TestSupport::quoted(m_path)));
        QTRY_VERIFY_WITH_TIMEOUT(!consumer.announcements.isEmpty(), 60000);
        QCOMPARE(consumer.announcements, TestSupport::words({"3/0"}));
        QCOMPARE(provider.line(0).size(), longest);
        QVERIFY(provider.line(0) == QString(longest, QLatin1Char('x')));
        QCOMPARE(provider.line(1).toString(), QStringLiteral("xxxxx"));
        QCOMPARE(provider.line(2).toString(), QStringLiteral("next"));
    }

    // A writer process appends lines of random length in pieces cut anywhere while the source
    // follows; in the end every line is there once and intact.
    void followsBusyWriter()
    {
        QVERIFY(TestSupport::writeFile(m_path, QByteArray()));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QCoreApplication::processEvents();
        const quint32 seed = QRandomGenerator::global()->generate();
        QProcess writer;
        writer.start(QStringLiteral(LINES_HELPER), {QStringLiteral("write"), m_path,
                                                    QStringLiteral("3000"), QString::number(seed)});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QSignalSpy finished(&writer, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
        QVERIFY(finished.wait(120000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);

        const QStringList lines = shownLines(TestSupport::readAll(m_path));
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::allLines(provider), lines, 60000);
        const QString context = QStringLiteral("writer seed %1").arg(seed);
        QVERIFY2(consumer.consistent, qPrintable(context));
        QVERIFY2(consumer.announcements.size() > 1, qPrintable(context));
        for (const QString &announcement : qAsConst(consumer.announcements)) {
            if (announcement.startsWith(QLatin1String("last ")))
                continue;
            const QStringList counts = announcement.split(QLatin1Char('/'));
            QVERIFY2(counts[0].toInt() > counts[1].toInt(), qPrintable(context + announcement));
        }
        QCOMPARE(consumer.lines, lines);
        QCOMPARE(TestSupport::allLines(provider), lines);
    }

    // The file changes after its lines were found and before one of them is read (no change
    // notification has come yet): the read gives no bytes from outside the line, and the file is
    // read again as after a truncation.
    void changedBetweenIndexAndRead_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("cut short") << QByteArray("short\n");
        // Half as long lines, twice as many: every line after the first starts elsewhere.
        QTest::newRow("same size, lines moved")
            << QByteArray(39, 'x').append('\n').repeated(bigTextLines * 2);
    }
    void changedBetweenIndexAndRead()
    {
        QFETCH(QByteArray, after);
        // More text than the source keeps decoded, so that line 0 is read from the file again.
        const QByteArray before = QByteArray(79, 'a').append('\n').repeated(bigTextLines);
        QVERIFY(TestSupport::writeFile(m_path, before));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QTRY_COMPARE_WITH_TIMEOUT(provider.lineCount(), bigTextLines, 30000);
        provider.findChild<FileWatcher *>()->blockSignals(true);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(0));
        QCOMPARE(file.write(after.left(before.size())),
                 qint64(std::min(after.size(), before.size())));
        file.close();

        QTest::ignoreMessage(QtInfoMsg, "File truncated, re-reading");
        QCOMPARE(provider.line(0).toString(), QString());
        const QStringList lines = completeLines(after.left(before.size()));
        QTRY_COMPARE(consumer.announcements.mid(consumer.announcements.size() - 2),
                     QStringList({QStringLiteral("0/%1").arg(bigTextLines),
                                  QStringLiteral("%1/0").arg(lines.size())}));
        QCOMPARE(consumer.lines, lines);
        QCOMPARE(TestSupport::allLines(provider), lines);
    }

    // A long read shows how far it got and ends at the file's size; the rows arrive as growth.
    void longReadShowsProgress()
    {
        const QByteArray text = QByteArray(99, 'p').append('\n').repeated(200000);
        QVERIFY(TestSupport::writeFile(m_path, text));
        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QSignalSpy progress(&provider, &LineProvider::readProgressChanged);
        QTRY_COMPARE_WITH_TIMEOUT(provider.lineCount(), 200000, 30000);
        QTRY_VERIFY(!progress.isEmpty());
        qint64 done = 0;
        for (const QList<QVariant> &step : qAsConst(progress)) {
            QVERIFY(step.at(0).toLongLong() >= done);
            QCOMPARE(step.at(1).toLongLong(), qint64(text.size()));
            done = step.at(0).toLongLong();
        }
        QCOMPARE(done, qint64(text.size()));
        QVERIFY(consumer.consistent);
        // Appends are short reads: no progress.
        QVERIFY(TestSupport::appendToFile(m_path, "more\n"));
        QTRY_COMPARE(provider.lineCount(), 200001);
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(text.size()));
    }

    // More text than a QString can hold: opened, checked line by line and followed.
    void fileAboveTwoGibibytes()
    {
#ifdef TARNVIEW_SANITIZED_BUILD
        QSKIP("Too slow under the sanitizers");
#endif
        // Minutes of disk traffic: run when asked for (CI does).
        if (qEnvironmentVariableIsEmpty("TARNVIEW_LARGE_FILE_TEST"))
            QSKIP("Set TARNVIEW_LARGE_FILE_TEST=1 to run: writes a 2.2 GiB file (needs 2.7 GiB of "
                  "free disk) and reads it back, at a peak of 5.5 GiB of memory");
        const qint64 fileBytes = qint64(2200) << 20;
        if (QStorageInfo(m_dir->path()).bytesAvailable() < fileBytes + (qint64(512) << 20))
            QSKIP("Needs 2.7 GiB of free disk space for the generated file");

        qint64 lineCount = 0;
        {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray buffer;
            qint64 written = 0;
            while (written < fileBytes) {
                buffer.append(bigFileLine(lineCount++)).append('\n');
                if (buffer.size() >= (4 << 20)) {
                    QCOMPARE(file.write(buffer), qint64(buffer.size()));
                    written += buffer.size();
                    buffer.clear();
                }
            }
            QVERIFY(file.size() > std::numeric_limits<int>::max());
        }

        FileLineProvider provider(m_path);
        Consumer consumer(&provider);
        QSignalSpy progress(&provider, &LineProvider::readProgressChanged);
        QTRY_COMPARE_WITH_TIMEOUT(qint64(provider.lineCount()), lineCount, 300000);
        QVERIFY(consumer.consistent);
        // The read showed its progress and ended it.
        QTRY_VERIFY(!progress.isEmpty());
        QCOMPARE(progress.constLast().at(0).toLongLong(), QFile(m_path).size());
        QCOMPARE(progress.constLast().at(1).toLongLong(), QFile(m_path).size());
        for (qint64 i = 0; i < lineCount; ++i) {
            const QByteArray expected = bigFileLine(i);
            const QStringRef line = provider.line(int(i));
            if (line != QString::fromUtf8(expected))
                QFAIL(qPrintable(QStringLiteral("Line %1 is \"%2\", not \"%3\"")
                                     .arg(i)
                                     .arg(line.toString(), QString::fromUtf8(expected))));
        }

        QSignalSpy changes(&provider, &LineProvider::lineCountChanged);
        QVERIFY(TestSupport::appendToFile(m_path, "appended\n"));
        QVERIFY(changes.wait(60000));
        QCOMPARE(changes.at(0).at(0).toLongLong(), lineCount + 1);
        QCOMPARE(changes.at(0).at(1).toLongLong(), lineCount);
        QCOMPARE(provider.line(int(lineCount)).toString(), QStringLiteral("appended"));
        QCOMPARE(provider.line(int(lineCount / 2)).toString(),
                 QString::fromUtf8(bigFileLine(lineCount / 2)));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(FileLineProviderTest)
#include "filelineprovidertest.moc"
