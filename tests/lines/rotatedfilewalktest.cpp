// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/rotatedfilewalk.h"

#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Mark = RotatedFileWalk::Mark;
using Outcome = RotatedFileWalk::Outcome;

// A folder with a live log, app.log, and its rotated files; a walk over them whose sink keeps
// what it was given.
class Rotation
{
    QTemporaryDir m_dir;
    std::atomic<bool> m_stop{false};
    RotatedFileWalk::LiveFile m_live;

public:
    Rotation()
        : walk(m_dir.filePath(QStringLiteral("app.log")), m_stop,
               {[this](const char *data, qint64 size) {
                    written.append(data, int(size));
                    if (onWrite)
                        std::exchange(onWrite, nullptr)();
                    return true;
                },
                [this](const QString &path, qint64 lines) {
                    damaged.emplace_back(QFileInfo(path).fileName(), lines);
                },
                [this] { ++lost; }})
    {}
    ~Rotation()
    {
        if (m_live.fd >= 0)
            ::close(m_live.fd);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes text to the file name, gzip-compressed when the name ends in .gz.
    bool write(const QString &name, const QByteArray &text) const
    {
        const QByteArray data = name.endsWith(QLatin1String(".gz"))
                                    ? TestSupport::compressedWith(QStringLiteral("gzip"), text)
                                    : text;
        return !data.isEmpty() && TestSupport::writeFile(path(name), data);
    }
    // The live file, opened.
    const RotatedFileWalk::LiveFile &live()
    {
        if (m_live.fd < 0) {
            m_live.fd = ::open(QFile::encodeName(path(QStringLiteral("app.log"))).constData(),
                               O_RDONLY | O_CLOEXEC);
            ::fstat(m_live.fd, &m_live.identity);
        }
        return m_live;
    }

    RotatedFileWalk walk;
    QByteArray written;
    std::vector<std::pair<QString, qint64>> damaged;
    int lost = 0;
    // Called once, after the first text was written.
    std::function<void()> onWrite;
};

// The mark at offset of text, as a reader of text up to there leaves it.
Mark markAt(const QByteArray &text, qint64 offset)
{
    Mark mark;
    mark.offset = offset;
    mark.keepTail(text.constData(), offset);
    return mark;
}

void setModified(const QString &path, qint64 secondsAgo)
{
    const timespec now{::time(nullptr) - secondsAgo, 0};
    const timespec times[2] = {now, now};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

class RotatedFileWalkTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsOnFromTheMarkInOrder_data();
    void readsOnFromTheMarkInOrder();
    void aMissingMemberIsToldAsLost();
    void membersReplacedUnderTheWalkAreReadAsTheyWere();
    void aCompressedMemberStillWrittenIsWalkedLater();
    void aCopyOfTheLiveFileNotTruncatedYetIsItsStart();
    void newestTellsWhenTheRotationMovedOn();
};

void RotatedFileWalkTest::readsOnFromTheMarkInOrder_data()
{
    QTest::addColumn<QStringList>("names"); // oldest first
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("markOffset"); // in the oldest
    QTest::addColumn<QByteArray>("expected");

    const QStringList texts{QStringLiteral("a1\na2\n"), QStringLiteral("b1\n"),
                            QStringLiteral("c1\nc2\n")};
    QTest::newRow("plain, numbered: the highest number first")
        << QStringList{QStringLiteral("app.log.3"), QStringLiteral("app.log.2"),
                       QStringLiteral("app.log.1")}
        << texts << 3 << QByteArray("a2\nb1\nc1\nc2\n");
    QTest::newRow("compressed and plain, the mark in a compressed one")
        << QStringList{QStringLiteral("app.log.3.gz"), QStringLiteral("app.log.2.gz"),
                       QStringLiteral("app.log.1")}
        << texts << 3 << QByteArray("a2\nb1\nc1\nc2\n");
    QTest::newRow("dated: by date, the newest last")
        << QStringList{QStringLiteral("app.log-20261130.gz"), QStringLiteral("app.log-20261201"),
                       QStringLiteral("app.log-20261202.gz")}
        << texts << 3 << QByteArray("a2\nb1\nc1\nc2\n");
    QTest::newRow("the mark at the end of a file: the newer ones follow")
        << QStringList{QStringLiteral("app.log.3"), QStringLiteral("app.log.2.gz"),
                       QStringLiteral("app.log.1")}
        << texts << 6 << QByteArray("b1\nc1\nc2\n");
}

// The file that holds the mark is read on from it, then every newer one up to the live file, and
// the mark follows to the end of what was written.
void RotatedFileWalkTest::readsOnFromTheMarkInOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(int, markOffset);
    QFETCH(QByteArray, expected);
    Rotation rotation;
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(rotation.write(names.at(i), texts.at(i).toUtf8()));
    QVERIFY(rotation.write(QStringLiteral("app.log"), "live\n"));

    Mark mark = markAt(texts.constFirst().toUtf8(), markOffset);
    QCOMPARE(rotation.walk.walk(rotation.live(), mark, false), Outcome::Done);
    QCOMPARE(rotation.written, expected);
    const QByteArray newest = texts.constLast().toUtf8();
    QCOMPARE(mark.offset, qint64(newest.size()));
    QCOMPARE(mark.tail, newest);
    QCOMPARE(rotation.lost, 0);
}

// The file that held what was read last is gone: nothing is written, and the lines after the
// text so far are told as maybe missing.
void RotatedFileWalkTest::aMissingMemberIsToldAsLost()
{
    Rotation rotation;
    QVERIFY(rotation.write(QStringLiteral("app.log.1"), "b1\n"));
    QVERIFY(rotation.write(QStringLiteral("app.log"), "live\n"));

    Mark mark = markAt("a1\n", 3);
    QCOMPARE(rotation.walk.walk(rotation.live(), mark, false), Outcome::NotFound);
    QCOMPARE(rotation.lost, 1);
    QCOMPARE(rotation.written, QByteArray());
}

// A rotation while the walk reads (each file moved one up, a new one made) changes nothing of
// what it reads: the files are read as they were when it opened them.
void RotatedFileWalkTest::membersReplacedUnderTheWalkAreReadAsTheyWere()
{
    Rotation rotation;
    QVERIFY(rotation.write(QStringLiteral("app.log.2"), "a1\na2\n"));
    QVERIFY(rotation.write(QStringLiteral("app.log.1"), "b1\n"));
    QVERIFY(rotation.write(QStringLiteral("app.log"), "live\n"));
    bool rotated = false;
    rotation.onWrite = [&rotation, &rotated] {
        rotated = QFile::rename(rotation.path(QStringLiteral("app.log.2")),
                                rotation.path(QStringLiteral("app.log.3"))) &&
                  QFile::rename(rotation.path(QStringLiteral("app.log.1")),
                                rotation.path(QStringLiteral("app.log.2"))) &&
                  rotation.write(QStringLiteral("app.log.1"), "new1\n");
    };

    Mark mark = markAt("a1\na2\n", 3);
    QCOMPARE(rotation.walk.walk(rotation.live(), mark, false), Outcome::Done);
    QVERIFY(rotated);
    QCOMPARE(rotation.written, QByteArray("a2\nb1\n"));
}

// A compressed file cut short is taken for one still being written while it changed a moment
// ago: nothing is written yet. Unchanged for a while, it is damaged: its whole lines are written,
// and the damage is told.
void RotatedFileWalkTest::aCompressedMemberStillWrittenIsWalkedLater()
{
    Rotation rotation;
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "b" + QByteArray::number(i) + " some text that is compressed\n";
    const QByteArray compressed = TestSupport::compressedWith(QStringLiteral("gzip"), text);
    QVERIFY(compressed.size() > 200);
    QVERIFY(rotation.write(QStringLiteral("app.log.2"), "a1\n"));
    QVERIFY(TestSupport::writeFile(rotation.path(QStringLiteral("app.log.1.gz")),
                                   compressed.left(compressed.size() / 2)));
    QVERIFY(rotation.write(QStringLiteral("app.log"), "live\n"));

    Mark mark = markAt("a1\n", 3);
    QCOMPARE(rotation.walk.walk(rotation.live(), mark, false), Outcome::Later);
    QCOMPARE(rotation.written, QByteArray());
    QCOMPARE(mark.offset, qint64(3));

    setModified(rotation.path(QStringLiteral("app.log.1.gz")), 60);
    QCOMPARE(rotation.walk.walk(rotation.live(), mark, false), Outcome::Done);
    QVERIFY(!rotation.written.isEmpty());
    QVERIFY(text.startsWith(rotation.written));
    QVERIFY(rotation.written.endsWith('\n'));
    QCOMPARE(rotation.damaged.size(), size_t(1));
    QCOMPARE(rotation.damaged.at(0).first, QStringLiteral("app.log.1.gz"));
    QCOMPARE(rotation.damaged.at(0).second, qint64(rotation.written.count('\n')));
}

// The newest rotated file is a copy of the live file not truncated yet: it is read as the live
// file's start, and the live file goes on from the mark at its end.
void RotatedFileWalkTest::aCopyOfTheLiveFileNotTruncatedYetIsItsStart()
{
    Rotation rotation;
    QVERIFY(rotation.write(QStringLiteral("app.log.2"), "a1\na2\n"));
    QVERIFY(rotation.write(QStringLiteral("app.log.1"), "l1\n"));
    QVERIFY(rotation.write(QStringLiteral("app.log"), "l1\nl2\n"));

    Mark mark = markAt("a1\na2\n", 6);
    QCOMPARE(rotation.walk.walk(rotation.live(), mark, false), Outcome::InLive);
    QCOMPARE(rotation.written, QByteArray("l1\n"));
    QCOMPARE(mark.offset, qint64(3));
    QCOMPARE(mark.tail, QByteArray("l1\n"));
}

// What the newest rotated file was when recorded tells whether the rotation moved on since: it
// grew, or another file took its name.
void RotatedFileWalkTest::newestTellsWhenTheRotationMovedOn()
{
    Rotation rotation;
    QCOMPARE(RotatedFileWalk::newest(rotation.path(QStringLiteral("app.log"))).st_ino, ino_t(0));
    QVERIFY(rotation.write(QStringLiteral("app.log.1"), "b1\n"));
    const struct stat recorded = RotatedFileWalk::newest(rotation.path(QStringLiteral("app.log")));
    QVERIFY(recorded.st_ino != 0);
    QVERIFY(RotatedFileWalk::sameStamp(
        RotatedFileWalk::newest(rotation.path(QStringLiteral("app.log"))), recorded));

    QVERIFY(TestSupport::appendToFile(rotation.path(QStringLiteral("app.log.1")), "b2\n"));
    QVERIFY(!RotatedFileWalk::sameStamp(
        RotatedFileWalk::newest(rotation.path(QStringLiteral("app.log"))), recorded));
    QVERIFY(RotatedFileWalk::sameFile(
        RotatedFileWalk::newest(rotation.path(QStringLiteral("app.log"))), recorded));

    QVERIFY(QFile::rename(rotation.path(QStringLiteral("app.log.1")),
                          rotation.path(QStringLiteral("app.log.2"))));
    QVERIFY(rotation.write(QStringLiteral("app.log.1"), "c1\n"));
    QVERIFY(!RotatedFileWalk::sameFile(
        RotatedFileWalk::newest(rotation.path(QStringLiteral("app.log"))), recorded));
    QCOMPARE(RotatedFileWalk::newestFirst(rotation.path(QStringLiteral("app.log"))),
             (QStringList{rotation.path(QStringLiteral("app.log.1")),
                          rotation.path(QStringLiteral("app.log.2"))}));
}

QTEST_GUILESS_MAIN(RotatedFileWalkTest)
#include "rotatedfilewalktest.moc"
