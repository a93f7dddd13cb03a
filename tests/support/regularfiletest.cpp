// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/regularfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class RegularFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void regularFileIsOpenedWithItsStatus();
    void otherKindsAreRefusedWithoutWaiting_data();
    void otherKindsAreRefusedWithoutWaiting();
};

void RegularFileTest::regularFileIsOpenedWithItsStatus()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.log"));
    QVERIFY(TestSupport::writeFile(path, "one\ntwo\n"));

    // openForReading fills the stat through the pointer it is given; 8 is the length of
    // "one\ntwo\n".
    struct stat status;
    const int fd = RegularFile::openForReading(path, &status);
    QVERIFY(fd >= 0);
    QCOMPARE(qint64(status.st_size), qint64(8));
    char bytes[8];
    // The descriptor starts at the beginning of the file, so one read of 8 bytes returns the whole
    // contents.
    QCOMPARE(::read(fd, bytes, sizeof(bytes)), ssize_t(8));
    QCOMPARE(QByteArray(bytes, 8), QByteArray("one\ntwo\n"));
    // Read-only: a log is never written through it.
    QCOMPARE(::write(fd, "x", 1), ssize_t(-1));
    ::close(fd);
}

// A named pipe without a writer would block a plain open() for ever: the call must return.
void RegularFileTest::otherKindsAreRefusedWithoutWaiting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("named pipe without a writer") << QStringLiteral("fifo");
    QTest::newRow("device") << QStringLiteral("device");
}

void RegularFileTest::otherKindsAreRefusedWithoutWaiting()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(kind);
    // Each kind is made at its path: a folder by mkdir, a named pipe by mkfifo with owner-only
    // permissions, /dev/null as the device; "missing" is left uncreated.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(kind));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        path = QStringLiteral("/dev/null");
    // The form without a stat pointer is used, and -1 is the refusal for every kind; if the open
    // waited on the pipe, the test would hang instead of failing.
    QCOMPARE(RegularFile::openForReading(path), -1);
}

QTEST_GUILESS_MAIN(RegularFileTest)
#include "regularfiletest.moc"
