// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fileidentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

class FileIdentityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileHasNone();
    void sameFileKeepsItsIdentity();
    void fileCreatedAgainIsAnother();
    void descriptorTellsTheSameFile();

private:
    static bool writeFile(const QString &path, const QByteArray &contents);
};

// Opens in Append mode, so a second call on the same path adds to the file instead of truncating
// it, and the file stays the same one; it returns false if the open fails or fewer than
// contents.size() bytes are written.
bool FileIdentityTest::writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) &&
           file.write(contents) == contents.size();
}

void FileIdentityTest::missingFileHasNone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!FileIdentity::ofPath(dir.filePath(QStringLiteral("missing"))));
    // A negative descriptor must give no identity either, just as a path that names nothing does.
    QVERIFY(!FileIdentity::ofDescriptor(-1));
}

void FileIdentityTest::sameFileKeepsItsIdentity()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log"));
    QVERIFY(writeFile(path, "first\n"));
    const std::optional<FileIdentity> before = FileIdentity::ofPath(path);
    QVERIFY(before);
    // Appending and renaming keep the file what it is.
    QVERIFY(writeFile(path, "second\n"));
    const QString moved = dir.filePath(QStringLiteral("log.1"));
    QVERIFY(QFile::rename(path, moved));
    // The identity is taken again, by the new name, and must equal the one taken before both the
    // append and the rename.
    QCOMPARE(FileIdentity::ofPath(moved), before);
}

void FileIdentityTest::fileCreatedAgainIsAnother()
{
#ifndef Q_OS_UNIX
    QSKIP("Only existence tells files apart on this system");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log"));
    QVERIFY(writeFile(path, "first\n"));
    const std::optional<FileIdentity> before = FileIdentity::ofPath(path);
    QVERIFY(before);
    // Held open, the old file keeps its inode, so the new one cannot get it.
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    // Removing the name while the old file is held open means the file written next at the same
    // path has to be a new one.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, "first\n"));
    // This identity is read before held is closed, so the old file is still in use when the new
    // one is looked up.
    const std::optional<FileIdentity> after = FileIdentity::ofPath(path);
    ::close(held);
    QVERIFY(after);
    QVERIFY(*after != *before);
#endif
}

void FileIdentityTest::descriptorTellsTheSameFile()
{
#ifndef Q_OS_UNIX
    QSKIP("Descriptors have no identity on this system");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log"));
    QVERIFY(writeFile(path, "line\n"));
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(descriptor >= 0);
    const std::optional<FileIdentity> held = FileIdentity::ofDescriptor(descriptor);
    ::close(descriptor);
    QVERIFY(held);
    // The descriptor is already closed here, but its identity was taken while it was open, and it
    // must equal the one taken by path.
    QCOMPARE(held, FileIdentity::ofPath(path));
#endif
}

QTEST_GUILESS_MAIN(FileIdentityTest)
#include "fileidentitytest.moc"
