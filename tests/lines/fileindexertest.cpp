// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/fileindexer.h"

#include "lines/filebytes.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// A file and a descriptor of its own that shares its offset with the one the indexer is given:
// the indexer sets that offset to how far it read at the end of each look at the file.
class WatchedFile
{
public:
    explicit WatchedFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {}
    ~WatchedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WatchedFile(const WatchedFile &) = delete;
    WatchedFile &operator=(const WatchedFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    std::shared_ptr<FileBytes> bytesForIndexer() const
    {
        return std::make_shared<FileBytes>(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0));
    }
    qint64 readUpTo() const { return ::lseek(m_fd, 0, SEEK_CUR); }

private:
    const int m_fd;
};

} // namespace

class FileIndexerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A long read ends, and short reads follow before its report is taken: the report taken
    // still tells the long read's end, so that its progress does not stay shown.
    void longReadEndToldWhenShortReadsFollowBeforeTheReportIsTaken()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("long.log"));
        const QByteArray line = QByteArray(99, 'r') + '\n';
        const int lines = int(FileIndexer::progressBytes / line.size()) + 1000;
        QVERIFY(TestSupport::writeFile(path, line.repeated(lines)));
        const qint64 size = qint64(line.size()) * lines;
        WatchedFile file(path);
        QVERIFY(file.isOpen());

        // Nothing takes the reports: every hand-over goes into the one waiting.
        FileIndexer indexer;
        indexer.follow(file.bytesForIndexer());
        QTRY_COMPARE_WITH_TIMEOUT(file.readUpTo(), size, 60000);
        // The second short read begins only after the first one has handed over.
        qint64 grown = size;
        for (const QByteArray &more : {QByteArray("one\n"), QByteArray("two\n")}) {
            QVERIFY(TestSupport::appendToFile(path, more));
            grown += more.size();
            indexer.look();
            QTRY_COMPARE(file.readUpTo(), grown);
        }

        const std::optional<FileIndexer::Report> report = indexer.take();
        QVERIFY(report);
        QVERIFY(report->reader.lineCount() >= lines + 1);
        QCOMPARE(report->progressDone, size);
        QCOMPARE(report->progressTotal, size);
    }
};

QTEST_GUILESS_MAIN(FileIndexerTest)
#include "fileindexertest.moc"
