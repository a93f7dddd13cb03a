// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class WholeFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readBoundsTheSize_data();
    void readBoundsTheSize();
    void readOfWhatCannotBeOpenedFails_data();
    void readOfWhatCannotBeOpenedFails();
    void readOfAnEndlessDeviceStopsAtTheBound();
    void saveReplacesTheFile();
    void saveIntoAMissingFolderFailsToOpen();
    void saveOverADirectoryLeavesIt();
    void unreadableCopyTakesTheFirstFreeName();
    void noCopyWhenTheCopyCannotBeWritten();

private:
    // Names resolve inside the temporary directory that init made for the current test function.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    static bool writeFile(const QString &path, const QByteArray &contents);
    static QByteArray readAll(const QString &path);

    // Replaced by init before every test function, so each one starts with an empty directory, and
    // the previous one is removed as it is released.
    std::unique_ptr<QTemporaryDir> m_dir;
};

bool WholeFileTest::writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // WriteOnly truncates, so each call leaves exactly contents in the file.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QByteArray WholeFileTest::readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a compare against expected contents
    // fails instead of erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WholeFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void WholeFileTest::readBoundsTheSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("complete");

    // Rows straddle a bound of 10: every size up to and including it reads whole, and one byte
    // more fails with TooLarge.
    QTest::newRow("empty file") << 0 << qint64(10) << true;
    QTest::newRow("below the bound") << 9 << qint64(10) << true;
    QTest::newRow("at the bound") << 10 << qint64(10) << true;
    QTest::newRow("one byte past the bound") << 11 << qint64(10) << false;
    // More than one read chunk, so that the chunks are joined in order.
    QTest::newRow("several chunks at the bound") << 200000 << qint64(200000) << true;
    QTest::newRow("several chunks past the bound") << 200001 << qint64(200000) << false;
}

void WholeFileTest::readBoundsTheSize()
{
    QFETCH(int, size);
    QFETCH(qint64, maxSize);
    QFETCH(bool, complete);
    // The bytes run through a to z over and over, so a dropped, doubled or misordered chunk
    // changes the compare; for example byte 27 is 'a' + 27 % 26, which is 'b'.
    QByteArray contents(size, '\0');
    for (int i = 0; i < size; ++i)
        contents[i] = char('a' + i % 26);
    QVERIFY(writeFile(path(QStringLiteral("file")), contents));

    const WholeFile::ReadResult read = WholeFile::read(path(QStringLiteral("file")), maxSize);
    // ok() must match the row's expectation; a failure must name TooLarge rather than any other
    // problem.
    QCOMPARE(read.ok(), complete);
    if (complete)
        QCOMPARE(read.value(), contents);
    else
        QCOMPARE(read.problem(), WholeFile::ReadProblem::TooLarge);
}

void WholeFileTest::readOfWhatCannotBeOpenedFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("directory") << QStringLiteral("directory");
}

void WholeFileTest::readOfWhatCannotBeOpenedFails()
{
    QFETCH(QString, name);
    // The directory is made for every row, so the missing row runs beside it too; both must fail
    // with Failed, not TooLarge.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("directory")));

    const WholeFile::ReadResult read = WholeFile::read(path(name), 100);
    QVERIFY(!read.ok());
    QCOMPARE(read.problem(), WholeFile::ReadProblem::Failed);
    // A failed open carries the system's words in detail().
    QVERIFY(!read.detail().isEmpty());
}

void WholeFileTest::readOfAnEndlessDeviceStopsAtTheBound()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
        QSKIP("The system has no /dev/zero");
    // /dev/zero never ends, so the read has to stop once the bound is passed and report TooLarge
    // instead of reading for ever.
    const WholeFile::ReadResult read = WholeFile::read(QStringLiteral("/dev/zero"), 100000);
    QVERIFY(!read.ok());
    QCOMPARE(read.problem(), WholeFile::ReadProblem::TooLarge);
}

void WholeFileTest::saveReplacesTheFile()
{
    const QString file = path(QStringLiteral("file"));
    // The old contents are longer than the new ones, so a save that only wrote over the start
    // would leave a tail behind, and the compare below would fail.
    QVERIFY(writeFile(file, "old contents that are longer"));
    const WholeFile::SaveResult saved = WholeFile::save(file, "new");
    QVERIFY(saved.ok());
    QCOMPARE(readAll(file), QByteArray("new"));
    // Nothing is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
}

void WholeFileTest::saveIntoAMissingFolderFailsToOpen()
{
    const WholeFile::SaveResult saved =
        WholeFile::save(path(QStringLiteral("missing/file")), "data");
    QVERIFY(!saved.ok());
    // The parent folder does not exist, so the save fails at opening, with the system's words in
    // detail().
    QCOMPARE(saved.problem(), WholeFile::SaveProblem::OpenFailed);
    QVERIFY(!saved.detail().isEmpty());
}

void WholeFileTest::saveOverADirectoryLeavesIt()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("directory")));
    QVERIFY(writeFile(path(QStringLiteral("directory/inside")), "kept"));
    // The target is a directory holding a file; the save must fail and leave both the directory
    // and its file as they were.
    const WholeFile::SaveResult saved = WholeFile::save(path(QStringLiteral("directory")), "data");
    QVERIFY(!saved.ok());
    QVERIFY(!saved.detail().isEmpty());
    QVERIFY(QFileInfo(path(QStringLiteral("directory"))).isDir());
    QCOMPARE(readAll(path(QStringLiteral("directory/inside"))), QByteArray("kept"));
}

void WholeFileTest::unreadableCopyTakesTheFirstFreeName()
{
    const QString file = path(QStringLiteral("format.json"));
    QVERIFY(writeFile(file, "{ broken"));
    // The plain ".unreadable" name is already taken, so the copy has to go to ".unreadable.1" and
    // leave the earlier copy alone.
    QVERIFY(writeFile(file + QStringLiteral(".unreadable"), "earlier"));
    // The warning names both the original and the copy's path; ignoreMessage makes the test fail
    // if it is not printed with exactly this text.
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("Kept a copy of the unreadable test file \"%1\" at "
                                                "\"%1.unreadable.1\"")
                                     .arg(file)));
    // The second argument is worked into the warning text as the description of the file.
    QVERIFY(WholeFile::keepUnreadableCopy(file, "test file"));
    QCOMPARE(readAll(file + QStringLiteral(".unreadable")), QByteArray("earlier"));
    QCOMPARE(readAll(file + QStringLiteral(".unreadable.1")), QByteArray("{ broken"));
    // Keeping a copy leaves the original file in place and unchanged.
    QCOMPARE(readAll(file), QByteArray("{ broken"));
}

void WholeFileTest::noCopyWhenTheCopyCannotBeWritten()
{
    // The file is never created, so there is nothing to copy and the copy cannot be written.
    const QString file = path(QStringLiteral("gone.json"));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Not saving over the unreadable test file "
                                                   "\"%1\" because no copy of it could be kept "
                                                   "at \"%1.unreadable\"")
                                        .arg(file)));
    // A false return comes with the refusal warning, and no ".unreadable" file may be left behind.
    QVERIFY(!WholeFile::keepUnreadableCopy(file, "test file"));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".unreadable")));
}

QTEST_GUILESS_MAIN(WholeFileTest)
#include "wholefiletest.moc"
