// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/spoolbytes.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace
{

// A piece of bytes that differs from its neighbours, so that a read from the wrong place shows.
QByteArray piece(int number, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + number * 7) % 251);
    return bytes;
}

// The files this process has open in directory (their names are gone once deleted).
int filesOpenIn(const QString &directory)
{
    const QString prefix = QFileInfo(directory).canonicalFilePath() + QLatin1Char('/');
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    const QStringList fds = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                  QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        char target[4096];
        const ssize_t size = ::readlink(QFile::encodeName(descriptors.filePath(fd)).constData(),
                                        target, sizeof target);
        if (size > 0 && QFile::decodeName(QByteArray(target, int(size))).startsWith(prefix))
            ++count;
    }
    return count;
}

} // namespace

class SpoolBytesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Past its memory the bytes go on in a temporary file, deleted at once (it lives while it
    // is open); where none can be made, they stay in memory. Either way they read back as they
    // came, also across the boundary.
    void keepsWhatGoesPastItsMemory_data()
    {
        QTest::addColumn<bool>("fileAllowed");
        QTest::newRow("into a temporary file") << true;
        QTest::newRow("in memory, without a temporary folder") << false;
    }
    void keepsWhatGoesPastItsMemory()
    {
        QFETCH(bool, fileAllowed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&oldTemporary] {
            if (oldTemporary.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTemporary);
        });
        qputenv("TMPDIR",
                QFile::encodeName(fileAllowed ? dir.path() : dir.filePath(QStringLiteral("none"))));

        SpoolBytes spool;
        QByteArray all;
        const int pieceBytes = 1 << 20;
        for (int i = 0; all.size() < SpoolBytes::defaultMemoryBytes; ++i) {
            const QByteArray bytes = piece(i, pieceBytes);
            QVERIFY(spool.append(bytes.constData(), bytes.size(), nullptr));
            all += bytes;
        }
        QCOMPARE(spool.size(), SpoolBytes::defaultMemoryBytes);
        QCOMPARE(filesOpenIn(dir.path()), 0);
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = piece(100 + i, 1000 + i);
            QString error;
            QVERIFY2(spool.append(bytes.constData(), bytes.size(), &error), qPrintable(error));
            all += bytes;
        }
        QCOMPARE(filesOpenIn(dir.path()), fileAllowed ? 1 : 0);
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());

        QCOMPARE(spool.size(), qint64(all.size()));
        for (const qint64 at : {qint64(0), SpoolBytes::defaultMemoryBytes - 10,
                                SpoolBytes::defaultMemoryBytes + 500, qint64(all.size()) - 10}) {
            QByteArray read(50, Qt::Uninitialized);
            const qint64 got = spool.read(at, read.data(), read.size());
            QCOMPARE(got, std::min<qint64>(read.size(), all.size() - at));
            QCOMPARE(read.left(int(got)), all.mid(int(at), int(got)));
        }
        QByteArray whole(all.size(), Qt::Uninitialized);
        QCOMPARE(spool.read(0, whole.data(), whole.size()), qint64(all.size()));
        QVERIFY(whole == all);
    }
};

QTEST_GUILESS_MAIN(SpoolBytesTest)
#include "spoolbytestest.moc"
