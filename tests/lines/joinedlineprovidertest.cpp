// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/joinedlineprovider.h"
#include "lines/filelineprovider.h"

#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

using TestSupport::allLines;

// Builds count lines of the form "NAME i", with i from 0 and each line ending in a newline, so
// numberedLines("old", 2) gives "old 0\nold 1\n". The tests expect exactly these texts back, line
// for line, from the provider.
QByteArray numberedLines(const char *name, int count)
{
    // The 12 extra bytes per line cover the space, up to ten digits of an int and the newline.
    QByteArray text;
    // Room for all of it at once: each append would otherwise grow it by just what it adds.
    text.reserve(count * int(qstrlen(name) + 12));
    for (int i = 0; i < count; ++i)
        text += QByteArray(name) + ' ' + QByteArray::number(i) + '\n';
    return text;
}

// Expects text that is empty or ends with a newline. Splitting "a\nb\n" gives {"a", "b", ""}, and
// dropping the last piece leaves the two lines. Empty text splits to {""} and becomes an empty
// list.
QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

// Follows a source the way the table model does: growth appends, anything else starts over.
class Consumer : public QObject
{
public:
    // Reads lines only through lineCountChanged, so the list matches the provider only if each
    // change reports the right old and new counts.
    explicit Consumer(LineProvider *provider)
    {
        connect(provider, &LineProvider::lineCountChanged, this,
                [this, provider](int newCount, int oldCount) {
                    // Growth is taken as an append. If the list held a different number of lines
                    // than the old count, the provider skipped or repeated a report, and
                    // consistent turns false for good.
                    if (newCount > oldCount) {
                        if (lines.size() != oldCount)
                            consistent = false;
                    } else {
                        lines.clear();
                        ++resets;
                    }
                    // Fetches only the lines past those already held, so after a reset this reads
                    // the whole new content.
                    for (int i = lines.size(); i < newCount; ++i)
                        lines.append(provider->line(i).toString());
                });
    }
    // The lines as a follower of the signal sees them; tests compare this with the provider's own
    // lines.
    QStringList lines;
    // How many times the count failed to grow. Tests of rotation require this to stay 0.
    int resets = 0;
    // False once any growth came while the list held a different number of lines than the old
    // count.
    bool consistent = true;
};

// Whether the source said that it read everything there was when it opened.
bool readWhole(const QSignalSpy &progress)
{
    // Looks only at the last signal. Its first argument must be above zero and equal to its
    // second, so an empty spy or a first value of zero counts as not read.
    return !progress.isEmpty() && progress.last().at(0).toLongLong() > 0 &&
           progress.last().at(0) == progress.last().at(1);
}

// Counts the times a file was closed after being read: each walk over the rotated files opens
// them all and closes them once it has decided what to take.
class ReadWatch
{
public:
    // Non-blocking, so closes() can drain the queue without waiting when no event is pending. If
    // the watch cannot be added, the descriptor is closed and set to -1, which makes isValid()
    // false.
    explicit ReadWatch(const QString &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 &&
            ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // Releases the inotify instance, which also drops its watch.
    ~ReadWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is removed because two copies would close the same descriptor.
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    // Tests must check this before calling closes(), which reads from the descriptor without
    // checking it.
    bool isValid() const { return m_fd >= 0; }
    // The closes so far.
    int closes()
    {
        // Aligned for inotify_event, so the cast below reads each event header at a properly
        // aligned address.
        alignas(inotify_event) char events[4096];
        // Reads until read() returns 0 or less, which with IN_NONBLOCK happens once no event is
        // left. Every queued event is therefore counted before returning.
        for (ssize_t got; (got = ::read(m_fd, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                if (event->mask & IN_CLOSE_NOWRITE)
                    ++m_closes;
                // Each event header is followed by len bytes of name, so the next event starts
                // past both.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        // The count adds up across calls and holds every close seen since the watch was made, not
        // only the new ones.
        return m_closes;
    }

private:
    // The inotify descriptor, or -1 when the watch could not be set up.
    int m_fd;
    // Running total of IN_CLOSE_NOWRITE events taken from the queue.
    int m_closes = 0;
};

// Sets the modification time of the file at path that many seconds from now.
bool dateFile(const QString &path, int seconds)
{
    // The file is opened because setFileTime works only on an open file. ReadWrite does not
    // truncate it, so the content stays as written.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                            QFileDevice::FileModificationTime);
}

// This process's own temporary files: other tests running at the same time share the folder.
QStringList joinedFiles()
{
    // Only files named with this process's id are listed. In test mode, CacheLocation is the test
    // folder set up by initTestCase.
    const QString pattern = QStringLiteral("joined-%1-*").arg(QCoreApplication::applicationPid());
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .entryList({pattern}, QDir::Files);
}

} // namespace

class JoinedLineProviderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode points CacheLocation at a test folder, so the files that joinedFiles lists never
    // touch the user's cache.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each of the six texts is paired with each of the four programs, for 24 rows.
    void sameLinesAsThePlainFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("text");
        // 60000 lines of at most 69 bytes, about 4 MB, so the reserve of 80 bytes per line holds
        // it all.
        QByteArray big;
        big.reserve(60000 * 80);
        for (int i = 0; i < 60000; ++i)
            big += "a line long enough to make more than one block of text, number " +
                   QByteArray::number(i) + '\n';
        const std::pair<const char *, QByteArray> texts[] = {
            {"lines", "first\nsecond\n\nfourth\n"},
            {"invalid UTF-8", "caf\xc3\xa9 \xff\xfe broken \xc3\n\xed\xa0\x80 surrogate\nok\n"},
            {"CRLF", "one\r\ntwo\r\n\r\nthree\r\n"},
            {"no final newline", "one\ntwo\nunfinished"},
            {"empty", ""},
            {"several blocks", big},
        };
        for (const char *program : {"gzip", "bzip2", "xz", "zstd"}) {
            for (const auto &[name, text] : texts)
                QTest::addRow("%s: %s", program, name) << QString::fromLatin1(program) << text;
        }
    }

    // FileLineProvider on the plain text is the reference. The joined provider must give the same
    // lines from the compressed file.
    void sameLinesAsThePlainFile()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plainPath = dir.filePath(QStringLiteral("plain.log"));
        // Recognised by its first bytes, not by its name.
        const QString compressedPath = dir.filePath(QStringLiteral("compressed.log"));
        QVERIFY(TestSupport::writeFile(plainPath, text));
        const QByteArray compressed = TestSupport::compressedWith(program, text);
        QVERIFY(!compressed.isEmpty());
        QVERIFY(TestSupport::writeFile(compressedPath, compressed));

        FileLineProvider plain(plainPath);
        JoinedLineProvider joined(compressedPath, JoinedLineProvider::Members::File);
        QSignalSpy progress(&joined, &LineProvider::readProgressChanged);
        // Waits until the last progress report says everything was read.
        QTRY_VERIFY(readWhole(progress));
        // Both indexed, which may take a moment after the text was read.
        QTRY_VERIFY(joined.lineCount() >= text.count('\n'));
        QTRY_VERIFY(plain.lineCount() >= text.count('\n'));
        QTRY_COMPARE(allLines(joined), allLines(plain));
        // With Members::File, no rotated files are looked for.
        QCOMPARE(joined.rotatedFiles(), QStringList());
    }

    // A value of -1 means that kind of damage is not applied, so each row either cuts or changes a
    // byte. That gives four rows for each of the four programs.
    void damagedDataKeepsTheLinesBefore_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<double>("cut");  // where the data is cut short, as part of its size
        QTest::addColumn<double>("flip"); // where a byte is changed, as part of its size
        for (const char *program : {"gzip", "bzip2", "xz", "zstd"}) {
            for (const double cut : {0.02, 0.5, 0.98})
                QTest::addRow("%s: cut short at %g", program, cut)
                    << QString::fromLatin1(program) << cut << -1.0;
            QTest::addRow("%s: byte changed", program)
                << QString::fromLatin1(program) << -1.0 << 0.6;
        }
    }

    // 100000 lines, so each cut point falls well inside the compressed stream.
    void damagedDataKeepsTheLinesBefore()
    {
        QFETCH(QString, program);
        QFETCH(double, cut);
        QFETCH(double, flip);
        const QByteArray text = numberedLines("damaged", 100000);
        QByteArray compressed = TestSupport::compressedWith(program, text);
        QVERIFY(!compressed.isEmpty());
        if (cut >= 0)
            compressed.truncate(int(compressed.size() * cut));
        // XOR with 0x55 always changes the byte. For example, with 1000 compressed bytes, the byte
        // at index 600 is changed.
        if (flip >= 0)
            compressed[int(compressed.size() * flip)] =
                char(compressed.at(int(compressed.size() * flip)) ^ 0x55);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Named ".gz" whatever the program, since the content, not the name, decides how it is
        // read.
        const QString path = dir.filePath(QStringLiteral("damaged.gz"));
        QVERIFY(TestSupport::writeFile(path, compressed));

        // Matches the whole warning for this exact path and captures the count of lines kept. The
        // path is escaped, so its characters are matched literally.
        const QRegularExpression told(
            QStringLiteral("^Compressed data is damaged after line (\\d+) in \"%1\"$")
                .arg(QRegularExpression::escape(path)));
        // The same text is also logged as a Qt warning. Telling QTest to expect it keeps the test
        // from failing on it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^Compressed data is damaged after line \\d+ in")));
        JoinedLineProvider joined(path, JoinedLineProvider::Members::File);
        QSignalSpy warnings(&joined, &JoinedLineProvider::warning);
        // Exactly one warning, whatever the kind of damage.
        QTRY_COMPARE(warnings.size(), 1);
        const QRegularExpressionMatch match = told.match(warnings.at(0).at(0).toString());
        QVERIFY2(match.hasMatch(), qPrintable(warnings.at(0).at(0).toString()));
        // The count of lines kept, as named in the warning.
        const int before = match.captured(1).toInt();
        QTRY_COMPARE(joined.lineCount(), before);
        // The kept lines are compared with the original only when the data was cut short. For a
        // changed byte, only the count is checked.
        if (cut >= 0)
            QCOMPARE(allLines(joined), linesOf(text).mid(0, before));
    }

    // Each row lists the files made in the folder and the rotated files expected, in the order the
    // provider must return them.
    void rotatedFilesFound_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("found");
        const auto w = [](std::initializer_list<const char *> items) {
            return TestSupport::words(items);
        };
        // Numbers are ordered as numbers, so 10 comes before 3, and the live file is never listed.
        QTest::newRow("numbered: the highest number first")
            << w({"syslog", "syslog.1", "syslog.2", "syslog.10", "syslog.3"})
            << w({"syslog.10", "syslog.3", "syslog.2", "syslog.1"});
        QTest::newRow("numbered, of every compression")
            << w({"syslog", "syslog.1", "syslog.2.gz", "syslog.3.bz2", "syslog.4.xz",
                  "syslog.5.zst"})
            << w({"syslog.5.zst", "syslog.4.xz", "syslog.3.bz2", "syslog.2.gz", "syslog.1"});
        // Dated names are ordered oldest first, compressed or not.
        QTest::newRow("dated: the oldest first")
            << w({"syslog", "syslog-20240310.gz", "syslog-20240303", "syslog-20240225.xz"})
            << w({"syslog-20240225.xz", "syslog-20240303", "syslog-20240310.gz"});
        QTest::newRow("dated before numbered") << w({"syslog", "syslog.1", "syslog-20240303.gz"})
                                               << w({"syslog-20240303.gz", "syslog.1"});
        // Only the base name with a number or a date, optionally followed by one of the four
        // compression endings, is taken.
        QTest::newRow("other names left out")
            << w({"syslog", "syslog.1", "syslog.old", "syslog.1.tmp", "syslog.gz", "syslogs.1",
                  "syslog.1.gz.bak", "auth.log.1", "syslog-2024", "syslog-20240303.tar"})
            << w({"syslog.1"});
        // A name present both plain and compressed is listed once, as the plain file.
        QTest::newRow("being compressed: the plain file, once")
            << w({"syslog", "syslog.1", "syslog.1.gz", "syslog.2.gz", "syslog-20240303",
                  "syslog-20240303.xz"})
            << w({"syslog-20240303", "syslog.2.gz", "syslog.1"});
        QTest::newRow("none") << w({"syslog", "kern.log"}) << QStringList();
    }

    // Every file gets a line of content, so none is empty.
    void rotatedFilesFound()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &name : qAsConst(names))
            QVERIFY(TestSupport::writeFile(dir.filePath(name), "x\n"));
        // A folder is no rotated file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("syslog.7")));
        // findRotatedFiles returns full paths, so the expected names are joined to the folder.
        QStringList expected;
        for (const QString &name : qAsConst(found))
            expected.append(dir.filePath(name));
        QCOMPARE(JoinedLineProvider::findRotatedFiles(dir.filePath(QStringLiteral("syslog"))),
                 expected);
    }

    // The array is in reading order: the highest number first, the plain .1 last, then the live
    // file.
    void rotatedSetReadInOrder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const std::pair<const char *, const char *> members[] = {
            {"app.log.5.zst", "zstd"}, {"app.log.4.xz", "xz"}, {"app.log.3.bz2", "bzip2"},
            {"app.log.2.gz", "gzip"},  {"app.log.1", nullptr},
        };
        // Built in the same order as the files, so it is the exact text the provider must show.
        QByteArray expected;
        for (const auto &[name, program] : members) {
            QByteArray text = numberedLines(name, 1000);
            // A member without a final newline does not run into the next one.
            if (qstrcmp(name, "app.log.2.gz") == 0)
                text += "no newline";
            expected += text;
            // A member without a final newline gets one here, as its last line must end before the
            // next member starts.
            if (!text.endsWith('\n'))
                expected += '\n';
            QVERIFY(TestSupport::writeFile(
                dir.filePath(QString::fromLatin1(name)),
                program ? TestSupport::compressedWith(QString::fromLatin1(program), text) : text));
        }
        // The live file is read last, after all five rotated files.
        const QByteArray live = numberedLines("live", 10);
        expected += live;
        QVERIFY(TestSupport::writeFile(path, live));

        JoinedLineProvider joined(path, JoinedLineProvider::Members::WithRotated);
        // All five members are found, one for each compression and the plain file.
        QCOMPARE(joined.rotatedFiles().size(), 5);
        QTRY_COMPARE(allLines(joined), linesOf(expected));
    }

    // A rotated file being compressed is there plain and compressed for a moment: its lines
    // are read once, from the plain file.
    void fileBeingCompressedIsReadOnce()
    {
        // The .1 file exists both plain and gzipped with the same lines, and only the plain one
        // must be used.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QByteArray old = numberedLines("old", 3);
        QVERIFY(TestSupport::writeFile(path + QStringLiteral(".1"), old));
        QVERIFY(TestSupport::writeFile(path + QStringLiteral(".1.gz"),
                                       TestSupport::compressedWith(QStringLiteral("gzip"), old)));
        const QByteArray live = numberedLines("live", 2);
        QVERIFY(TestSupport::writeFile(path, live));

        JoinedLineProvider joined(path, JoinedLineProvider::Members::WithRotated);
        // The compressed twin is not listed at all.
        QCOMPARE(joined.rotatedFiles(), QStringList{path + QStringLiteral(".1")});
        QTRY_COMPARE(allLines(joined), linesOf(old + live));
    }

    // Each row names a kind of rotation. The unseen flag says whether lines were written just
    // before it, with no wait for the provider to show them.
    void setGrowsThroughRotation_data()
    {
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<bool>("unseen"); // lines written just before, maybe not looked at yet
        QTest::newRow("renamed away, created anew") << QStringLiteral("rename") << false;
        QTest::newRow("renamed away right after a write") << QStringLiteral("rename") << true;
        QTest::newRow("copied and truncated") << QStringLiteral("copytruncate") << false;
        QTest::newRow("copied and truncated right after a write")
            << QStringLiteral("copytruncate") << true;
        QTest::newRow("renamed twice before a look") << QStringLiteral("rename twice") << true;
    }

    // The provider must go on through each rotation as pure growth: no reset, no missed line and
    // no warning.
    void setGrowsThroughRotation()
    {
        QFETCH(QString, rotation);
        QFETCH(bool, unseen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QString rotated = path + QStringLiteral(".1");
        const QByteArray old = numberedLines("old", 5);
        QVERIFY(TestSupport::writeFile(rotated, old));
        QByteArray written = numberedLines("first", 5);
        QVERIFY(TestSupport::writeFile(path, written));

        // The consumer connects before the event loop runs, so it receives every count change from
        // the start.
        JoinedLineProvider joined(path, JoinedLineProvider::Members::WithRotated);
        QSignalSpy warnings(&joined, &JoinedLineProvider::warning);
        Consumer consumer(&joined);
        QTRY_COMPARE(allLines(joined), linesOf(old + written));

        // Records every line written, to the live file or not, in the order the provider must show
        // them.
        const auto append = [&](const QString &file, const QByteArray &text) {
            QVERIFY(TestSupport::appendToFile(file, text));
            written += text;
        };
        // When unseen is false, the provider shows the "seen" lines before the rotation starts.
        if (!unseen) {
            append(path, numberedLines("seen", 3));
            QTRY_COMPARE(allLines(joined), linesOf(old + written));
        }
        append(path, numberedLines("before", 4));
        // Moves the old .1 to .2, copies the live file to .1 and truncates the live file in place.
        if (rotation == QLatin1String("copytruncate")) {
            QFile::remove(path + QStringLiteral(".2"));
            QVERIFY(QFile::rename(rotated, path + QStringLiteral(".2")));
            QVERIFY(QFile::copy(path, rotated));
            QFile file(path);
            QVERIFY(file.resize(0));
        } else {
            // Shifts .1 to .2 and renames the live file to .1. The next append creates a new live
            // file.
            QVERIFY(QFile::rename(rotated, path + QStringLiteral(".2")));
            QVERIFY(QFile::rename(path, rotated));
            // A second rotation before any look. The "between" lines, written to the new live
            // file, end up in .1, and the first file moves on to .2.
            if (rotation == QLatin1String("rename twice")) {
                append(path, numberedLines("between", 2));
                QVERIFY(QFile::rename(path + QStringLiteral(".2"), path + QStringLiteral(".3")));
                QVERIFY(QFile::rename(rotated, path + QStringLiteral(".2")));
                QVERIFY(QFile::rename(path, rotated));
            }
        }
        // Written to the newest live file, after every rotation.
        append(path, numberedLines("after", 6));
        QTRY_COMPARE(allLines(joined), linesOf(old + written));
        // The consumer, fed only by signals, must end with the same lines as the provider.
        QCOMPARE(consumer.lines, linesOf(old + written));
        QVERIFY(consumer.consistent);
        QCOMPARE(consumer.resets, 0);
        QCOMPARE(warnings.size(), 0);
    }

    // Copied and truncated into a new dated file right after the source opened the file and
    // listed its rotated files, before it read anything: the file's first lines are taken from
    // the copy.
    void copiedAndTruncatedRightAfterOpening()
    {
        // The dated file holds older lines than the live file.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QByteArray old = numberedLines("old", 3);
        QVERIFY(TestSupport::writeFile(path + QStringLiteral("-20261201"), old));
        const QByteArray first = numberedLines("first", 4);
        QVERIFY(TestSupport::writeFile(path, first));

        JoinedLineProvider joined(path, JoinedLineProvider::Members::WithRotated);
        QSignalSpy warnings(&joined, &JoinedLineProvider::warning);
        // Its reading starts from the event loop, which has not run yet.
        QVERIFY(QFile::copy(path, path + QStringLiteral("-20261202")));
        QVERIFY(QFile(path).resize(0));
        const QByteArray after = numberedLines("after", 5);
        QVERIFY(TestSupport::appendToFile(path, after));
        // The old lines, then the copied ones, then those appended after the truncation.
        QTRY_COMPARE(allLines(joined), linesOf(old + first + after));
        QCOMPARE(warnings.size(), 0);
    }

    // The text written between what was read and the new file is lost when no rotated file
    // holds it any more: the lines go on with the new file, and the user is told after which
    // line some may be missing. The same rotation with its file kept is found, and not told.
    void lostRotationIsTold_data()
    {
        // Each rotation is run once with its rotated file kept and once with it deleted, for four
        // rows.
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<bool>("lost");
        for (const bool lost : {false, true}) {
            const char *kept = lost ? "the rotated file deleted" : "the rotated file kept";
            QTest::addRow("renamed twice before a look, %s", kept)
                << QStringLiteral("rename twice") << lost;
            QTest::addRow("copied and truncated, %s", kept)
                << QStringLiteral("copytruncate") << lost;
        }
    }

    // Only the deleted cases may warn. In both cases the lines must go on with no reset.
    void lostRotationIsTold()
    {
        QFETCH(QString, rotation);
        QFETCH(bool, lost);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QString rotated = path + QStringLiteral(".1");
        const QByteArray first = numberedLines("first", 4);
        QVERIFY(TestSupport::writeFile(path, first));

        // The warning is also logged, and the test expects that log only when the file is lost.
        if (lost) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^Lines written before a rotation could not be found")));
        }
        JoinedLineProvider joined(path, JoinedLineProvider::Members::WithRotated);
        QSignalSpy warnings(&joined, &JoinedLineProvider::warning);
        Consumer consumer(&joined);
        QByteArray expected = first;
        if (rotation == QLatin1String("rename twice")) {
            // Before the source starts reading: it holds the first file, and no look comes
            // between the two rotations. Renamed onto, the first file is gone with its name.
            const QByteArray between = numberedLines("between", 3);
            // The file the provider holds becomes .1, and the next append creates a new live file.
            QVERIFY(QFile::rename(path, rotated));
            QVERIFY(TestSupport::appendToFile(path, between));
            if (!lost)
                QVERIFY(QFile::rename(rotated, path + QStringLiteral(".2")));
            // std::rename replaces an existing .1. QFile::rename would refuse, since it does not
            // overwrite an existing file.
            QCOMPARE(std::rename(QFile::encodeName(path).constData(),
                                 QFile::encodeName(rotated).constData()),
                     0);
            // The "between" lines count only when the file holding them was kept.
            if (!lost)
                expected += between;
        } else {
            // The first lines must be shown before the copy, so none of them is lost.
            QTRY_COMPARE(allLines(joined), linesOf(first));
            QVERIFY(QFile::copy(path, rotated));
            if (lost)
                QVERIFY(QFile::remove(rotated));
            // Truncated after the copy was deleted, so no rotated file holds the old content.
            QVERIFY(QFile(path).resize(0));
        }
        const QByteArray after = numberedLines("after", 5);
        QVERIFY(TestSupport::appendToFile(path, after));
        expected += after;
        QTRY_COMPARE(allLines(joined), linesOf(expected));
        QCOMPARE(consumer.lines, linesOf(expected));
        QCOMPARE(consumer.resets, 0);
        if (!lost) {
            QCOMPARE(warnings.size(), 0);
            return;
        }
        QTRY_COMPARE(warnings.size(), 1);
        // The new file's first line comes right after the line named.
        QCOMPARE(warnings.at(0).at(0).toString(),
                 QStringLiteral("Some lines may be missing after line %1: those written before "
                                "the rotation of \"%2\" could not be found")
                     .arg(first.count('\n'))
                     .arg(path));
        // Index 4 is the fifth line, the first one from the new file.
        QCOMPARE(allLines(joined).at(first.count('\n')), QStringLiteral("after 0"));
    }

    // Steps, one a string: "write NAME" appends three lines to the log; "seen" waits until the
    // source shows everything written; "rename [EXT]" renames the log away to the next rotated
    // name (compressed at once with EXT) and creates it anew; "copytruncate [EXT]" copies it
    // there and truncates it; "dated" names the rotated files by date from then on; "late NAME"
    // appends to the file renamed last and waits until it is shown; "partial copy" starts a
    // copytruncate, copying half of the log, and "finish copy" ends it; "incomplete EXT" starts
    // a copytruncate whose compressed copy is only half written, "waited" checks that nothing is
    // shown meanwhile, and "complete" writes it whole; "damaged EXT" brings a rotated file,
    // compressed with EXT and cut short long ago, whose text the log never showed: its whole
    // lines are taken and the damage is told.
    void setFollowsTheRotationChain_data()
    {
        // Each row is a list of step strings, run in order by setFollowsTheRotationChain.
        QTest::addColumn<QStringList>("steps");
        const auto w = [](std::initializer_list<const char *> items) {
            return TestSupport::words(items);
        };
        // Both rotations are run for each of the four compressions.
        for (const char *ext : {"gz", "bz2", "xz", "zst"}) {
            QTest::addRow("copied and truncated into FILE.1.%s", ext) << QStringList{
                QStringLiteral("write a"), QStringLiteral("seen"), QStringLiteral("write b"),
                QStringLiteral("copytruncate ") + QLatin1String(ext), QStringLiteral("write c")};
            QTest::addRow("renamed twice before a look, compressed at once: %s", ext)
                << QStringList{
                       QStringLiteral("write a"), QStringLiteral("seen"),
                       QStringLiteral("write b"), QStringLiteral("rename ") + QLatin1String(ext),
                       QStringLiteral("write c"), QStringLiteral("rename ") + QLatin1String(ext),
                       QStringLiteral("write d")};
        }
        QTest::newRow("dated: copied and truncated, compressed")
            << QStringList{QStringLiteral("dated"),
                           QStringLiteral("write a"),
                           QStringLiteral("seen"),
                           QStringLiteral("write b"),
                           QStringLiteral("copytruncate xz"),
                           QStringLiteral("write c")};
        QTest::newRow("dated: renamed twice before a look, compressed") << QStringList{
            QStringLiteral("dated"),     QStringLiteral("write a"),    QStringLiteral("seen"),
            QStringLiteral("write b"),   QStringLiteral("rename zst"), QStringLiteral("write c"),
            QStringLiteral("rename gz"), QStringLiteral("write d")};
        QTest::newRow("copied and truncated twice, nothing read between")
            << w({"write a", "seen", "write b", "copytruncate", "seen", "write c", "copytruncate",
                  "write d"});
        QTest::newRow("copied and truncated twice into compressed files, nothing read between")
            << w({"write a", "seen", "write b", "copytruncate gz", "seen", "write c",
                  "copytruncate gz", "write d"});
        QTest::newRow("renamed, then copied and truncated before a look")
            << w({"write a", "seen", "write b", "rename", "write c", "copytruncate", "write d"});
        QTest::newRow("renamed file written on until the new one has data")
            << w({"write a", "seen", "write b", "rename", "late c", "late d", "late e", "write f"});
        QTest::newRow("renamed, then a copy of the new file being made before a look")
            << w({"write a", "seen", "write b", "rename", "write c", "partial copy", "seen",
                  "finish copy", "write d"});
        // The "text zz" steps append "zz" with no newline, so the live file then starts with what
        // a rotated copy also starts with.
        QTest::newRow("an earlier copy that starts like the live file is read whole")
            << w({"write a", "seen", "write b", "copytruncate", "text zz", "copytruncate",
                  "write c", "copytruncate", "text zz", "write d"});
        QTest::newRow("a copy being made is not taken")
            << w({"write a", "seen", "write b", "copytruncate", "seen", "write c", "partial copy",
                  "seen", "finish copy", "write d"});
        QTest::newRow("a compressed copy being written is taken once complete")
            << w({"write a", "seen", "write b", "incomplete gz", "write c", "waited", "complete",
                  "write d"});
        // Only gz and xz are used for the damaged file met in a walk.
        for (const char *ext : {"gz", "xz"})
            QTest::addRow("a damaged compressed file met in a walk: %s", ext) << QStringList{
                QStringLiteral("damaged ") + QLatin1String(ext), QStringLiteral("write c"),
                QStringLiteral("seen"), QStringLiteral("write d")};
    }

    // The folder starts with one dated file of two lines and an empty live file. Steps then change
    // the files, and written tracks every line in the order expected.
    void setFollowsTheRotationChain()
    {
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QString oldest = path + QStringLiteral("-20240301");
        QByteArray written = numberedLines("oldest", 2);
        QVERIFY(TestSupport::writeFile(oldest, written));
        QVERIFY(TestSupport::writeFile(path, QByteArray()));

        JoinedLineProvider joined(path, JoinedLineProvider::Members::WithRotated);
        QSignalSpy warnings(&joined, &JoinedLineProvider::warning);
        Consumer consumer(&joined);
        QTRY_COMPARE(allLines(joined), linesOf(written));

        // The endings tried when shifting numbered files up, the plain file first.
        const QStringList extensions{QString(), QStringLiteral(".gz"), QStringLiteral(".bz2"),
                                     QStringLiteral(".xz"), QStringLiteral(".zst")};
        // Maps a step's ending to the program that compresses with it.
        const QMap<QString, QString> programs{{QStringLiteral("gz"), QStringLiteral("gzip")},
                                              {QStringLiteral("bz2"), QStringLiteral("bzip2")},
                                              {QStringLiteral("xz"), QStringLiteral("xz")},
                                              {QStringLiteral("zst"), QStringLiteral("zstd")}};
        bool dated = false;
        // Each dated rotation takes the next number, so its name sorts after the oldest file's
        // name and after the one before it.
        int day = 10;
        // Warnings expected so far, one for each "damaged" step.
        int damageTold = 0;
        // The target of the last "rename", to which "late" appends.
        QString renamed;
        // The copy being made, kept between steps such as "partial" and "finish" or "incomplete"
        // and "complete".
        QString pendingCopy; // the copy being made, and its compressed text
        QByteArray pendingText;
        // The next rotated name: numbered ones are moved up first, as logrotate does.
        const auto nextRotated = [&]() -> QString {
            if (dated)
                return path + QStringLiteral("-202403%1").arg(day++);
            for (int k = 8; k >= 1; --k) {
                for (const QString &ext : extensions) {
                    const QString from = path + QLatin1Char('.') + QString::number(k) + ext;
                    if (QFile::exists(from))
                        QFile::rename(from, path + QLatin1Char('.') + QString::number(k + 1) + ext);
                }
            }
            return path + QStringLiteral(".1");
        };
        // Gives an empty array when the file cannot be opened.
        const auto readAll = [](const QString &file) {
            QFile in(file);
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        const auto append = [&](const QString &file, const QByteArray &text) {
            QVERIFY(TestSupport::appendToFile(file, text));
            written += text;
        };
        for (const QString &step : qAsConst(steps)) {
            // The first word is the verb. The rest, possibly empty, is its argument.
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString argument = step.section(QLatin1Char(' '), 1);
            if (verb == QLatin1String("write")) {
                append(path, numberedLines(qPrintable(argument), 3));
            } else if (verb == QLatin1String("text")) {
                append(path, argument.toUtf8());
            } else if (verb == QLatin1String("seen")) {
                QTRY_COMPARE(allLines(joined), linesOf(written));
            } else if (verb == QLatin1String("dated")) {
                dated = true;
            } else if (verb == QLatin1String("late")) {
                // Writes to the renamed file, not the live one, and waits until those lines are
                // shown.
                append(renamed, numberedLines(qPrintable(argument), 3));
                QTRY_COMPARE(allLines(joined), linesOf(written));
            } else if (verb == QLatin1String("rename") || verb == QLatin1String("copytruncate")) {
                // The target is chosen, and its shifting done, before the live file is read.
                const QString target = nextRotated();
                const QByteArray text = readAll(path);
                if (verb == QLatin1String("rename")) {
                    QVERIFY(QFile::rename(path, target));
                    QVERIFY(TestSupport::writeFile(path, QByteArray()));
                    renamed = target;
                } else {
                    QVERIFY(TestSupport::writeFile(target, text));
                    QVERIFY(QFile(path).resize(0));
                }
                // With an ending, the rotated text is stored only compressed, under target plus
                // ending, as if compressed at once.
                if (!argument.isEmpty()) {
                    QVERIFY(TestSupport::writeFile(
                        target + QLatin1Char('.') + argument,
                        TestSupport::compressedWith(programs.value(argument), text)));
                    QVERIFY(QFile::remove(target));
                }
            } else if (verb == QLatin1String("partial")) {
                pendingCopy = nextRotated();
                const QByteArray text = readAll(path);
                QVERIFY(TestSupport::writeFile(pendingCopy, text.left(text.size() / 2)));
            } else if (verb == QLatin1String("finish")) {
                QVERIFY(TestSupport::writeFile(pendingCopy, readAll(path)));
                QVERIFY(QFile(path).resize(0));
            } else if (verb == QLatin1String("incomplete")) {
                pendingCopy = nextRotated() + QLatin1Char('.') + argument;
                pendingText = TestSupport::compressedWith(programs.value(argument), readAll(path));
                QVERIFY(
                    TestSupport::writeFile(pendingCopy, pendingText.left(pendingText.size() / 2)));
                // Changed an hour ahead, it counts as being written however long the source
                // takes to come to it.
                QVERIFY(dateFile(pendingCopy, 3600));
                // Truncated after the half copy is written and dated.
                QVERIFY(QFile(path).resize(0));
            } else if (verb == QLatin1String("waited")) {
                // A compressed copy being written is no damage: walks meet it, and wait.
                ReadWatch watch(pendingCopy);
                QVERIFY(watch.isValid());
                QTRY_VERIFY(watch.closes() >= 2);
                QCOMPARE(warnings.size(), 0);
            } else if (verb == QLatin1String("damaged")) {
                // Numbered files come after dated ones, so its lines follow the oldest file's
                // lines in written.
                const QString damaged = nextRotated() + QLatin1Char('.') + argument;
                const QByteArray text = numberedLines("rotated", 3000);
                const QByteArray compressed =
                    TestSupport::compressedWith(programs.value(argument), text);
                QVERIFY(
                    TestSupport::writeFile(damaged, compressed.left(compressed.size() * 6 / 10)));
                // Dated an hour back, unlike the unfinished copy, so it is treated as finished and
                // its damage is told.
                QVERIFY(dateFile(damaged, -3600));
                const QRegularExpression told(
                    QStringLiteral("^Compressed data is damaged after line (\\d+) in \"%1\"$")
                        .arg(QRegularExpression::escape(damaged)));
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QStringLiteral(
                                         "^Compressed data is damaged after line \\d+ in")));
                // Counted before waiting, so the check also holds when earlier warnings exist.
                ++damageTold;
                QTRY_COMPARE(warnings.size(), damageTold);
                const QRegularExpressionMatch match = told.match(warnings.last().at(0).toString());
                QVERIFY2(match.hasMatch(), qPrintable(warnings.last().at(0).toString()));
                const int kept = match.captured(1).toInt();
                // Some lines, but not all 3000, survive the cut at 60%.
                QVERIFY(kept > 0 && kept < 3000);
                // Its whole lines, without the piece of the line the damage cut.
                written += numberedLines("rotated", kept);
            } else if (verb == QLatin1String("complete")) {
                // Writes the full compressed text, after which the provider must take its lines.
                QVERIFY(TestSupport::writeFile(pendingCopy, pendingText));
            } else {
                // An unknown step fails the test, so a mistyped step in the data cannot pass
                // silently.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        // Every recorded line must be shown in order, with only growth reported and only the
        // expected damage warnings.
        QTRY_COMPARE(allLines(joined), linesOf(written));
        QCOMPARE(consumer.lines, linesOf(written));
        QVERIFY(consumer.consistent);
        QCOMPARE(consumer.resets, 0);
        QCOMPARE(warnings.size(), damageTold);
    }

    // Replacing a compressed source shows the new content in place of the old, not after it.
    void compressedFileReadAgainWhenReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log.gz"));
        const QByteArray first = numberedLines("first", 20);
        QVERIFY(TestSupport::writeFile(path,
                                       TestSupport::compressedWith(QStringLiteral("gzip"), first)));
        JoinedLineProvider joined(path, JoinedLineProvider::Members::File);
        QTRY_COMPARE(allLines(joined), linesOf(first));

        const QByteArray second = numberedLines("second", 7);
        const QString next = dir.filePath(QStringLiteral("next"));
        QVERIFY(TestSupport::writeFile(next,
                                       TestSupport::compressedWith(QStringLiteral("xz"), second)));
        // Removed, then renamed into place, so the path names a new file, compressed with xz in
        // place of gzip.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(next, path));
        QTRY_COMPARE(allLines(joined), linesOf(second));
    }

    // A compressed source keeps exactly one file of its own in the cache while it exists, and that
    // file is gone once the source is destroyed.
    void temporaryFileGoesWithTheSource()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("app.log.zst"));
        const QByteArray text = numberedLines("line", 100);
        QVERIFY(TestSupport::writeFile(path,
                                       TestSupport::compressedWith(QStringLiteral("zstd"), text)));
        // The count is taken before the source exists, so files left by other tests of this
        // process do not matter.
        const QStringList before = joinedFiles();
        {
            JoinedLineProvider joined(path, JoinedLineProvider::Members::File);
            QTRY_COMPARE(allLines(joined), linesOf(text));
            QCOMPARE(joinedFiles().size(), before.size() + 1);
        }
        QCOMPARE(joinedFiles(), before);
    }
};

// Runs without a GUI. The QTRY macros need the event loop to run while they wait.
QTEST_GUILESS_MAIN(JoinedLineProviderTest)
#include "joinedlineprovidertest.moc"
