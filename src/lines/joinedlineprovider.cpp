// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/joinedlineprovider.h"

#include "lines/cachefile.h"
#include "lines/decompressor.h"
#include "lines/filebytes.h"
#include "lines/fileindexer.h"
#include "lines/filewatcher.h"
#include "lines/logjoiner.h"
#include "lines/rotatedfilewalk.h"
#include "support/regularfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// A compressed file being written changes many times: it is read again once it held still
// this long.
constexpr int restartDelayMs = 300;

} // namespace

JoinedLineProvider::JoinedLineProvider(const QString &fileName, Members members, QObject *parent)
    : IndexedLineProvider(parent)
    , m_fileName(fileName)
    , m_watcher(std::make_unique<FileWatcher>())
    , m_indexer(std::make_unique<FileIndexer>())
    , m_restartTimer(new QTimer(this))
{
    // The newest rotated file is noted before the predecessors are listed, so a rotation in
    // between shows to the joiner. Only a plain file is followed; a compressed one, like a
    // Members::File source, is read as a member, and the live descriptor is opened only for a
    // followed file.
    if (members == Members::WithRotated) {
        m_rotatedWhenOpened = RotatedFileWalk::newest(m_fileName);
        m_rotatedFiles = findRotatedFiles(m_fileName);
        m_followFile = Decompressor::methodOfFile(m_fileName) == Decompressor::Method::None;
        if (m_followFile)
            m_liveFd = RegularFile::openForReading(m_fileName);
    }
    m_restartTimer->setSingleShot(true);
    m_restartTimer->setInterval(restartDelayMs);
    connect(m_restartTimer, &QTimer::timeout, this, &JoinedLineProvider::restart);
    m_watcher->setFileName(m_fileName);
    for (auto signal :
         {&FileWatcher::fileChanged, &FileWatcher::fileDeleted, &FileWatcher::fileCreated}) {
        // For a followed file, a change, deletion or creation only makes the joiner look again, so
        // lines only grow. Otherwise each signal restarts the single-shot timer, so a burst of
        // writes leads to one restart once the file has been still for restartDelayMs.
        connect(m_watcher.get(), signal, this, [this] {
            if (m_followFile) {
                if (m_joiner)
                    m_joiner->look();
            } else {
                m_restartTimer->start();
            }
        });
    }
    connect(m_indexer.get(), &FileIndexer::reportReady, this,
            &JoinedLineProvider::takeIndexerReport);
    // The first lines arrive from the event loop, so whoever creates the source can connect
    // to it first.
    QTimer::singleShot(0, this, &JoinedLineProvider::start);
}

// The joiner stops first (its destructor waits for its thread), then the indexer, then the file
// is removed.
JoinedLineProvider::~JoinedLineProvider()
{
    m_joiner.reset();
    m_indexer.reset();
    // m_liveFd is still open here only when start() never handed it to a joiner, since start()
    // exchanges it for -1.
    if (m_liveFd >= 0)
        ::close(m_liveFd);
}

void JoinedLineProvider::rereadLines() const
{
    // The method is const, but the indexer lives behind a pointer, so calling it from here is
    // allowed.
    m_indexer->look(true);
}

QStringList JoinedLineProvider::findRotatedFiles(const QString &fileName)
{
    const QFileInfo info(fileName);
    // Escaped so that dots and other pattern characters in the name match literally.
    const QString base = QRegularExpression::escape(info.fileName());
    const QString compressed = QStringLiteral("(?:\\.(?:gz|bz2|xz|zst))?$");
    const QRegularExpression numbered(QLatin1Char('^') % base % QStringLiteral("\\.(\\d{1,9})") %
                                      compressed);
    const QRegularExpression dated(QLatin1Char('^') % base % QStringLiteral("-(\\d{8})") %
                                   compressed);
    struct Rotated
    {
        bool dated;
        qint64 key;
        QString name;
    };
    std::vector<Rotated> found;
    // Only files count, so a directory with a matching name is never a member; hidden names are
    // listed too.
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden);
    const QSet<QString> present(names.cbegin(), names.cend());
    for (const QString &name : names) {
        // A file both plain and compressed is being compressed (a rotation caught half way):
        // it is one file, and the plain one is complete.
        const QRegularExpressionMatch number = numbered.match(name);
        const QRegularExpressionMatch match = number.hasMatch() ? number : dated.match(name);
        if (!match.hasMatch())
            continue;
        // Capture 1 ends at the number, so plain is the name without its compression suffix:
        // "app.log.2.gz" gives "app.log.2", and it is skipped when that file is present;
        // "app.log.2" itself equals its plain name and stays.
        const QString plain = name.left(match.capturedEnd(1));
        if (plain != name && present.contains(plain))
            continue;
        // The entry is dated only when the numbered pattern failed; at most nine digits, or eight
        // for a date, always fit in the key.
        found.push_back({!number.hasMatch(), match.captured(1).toLongLong(), name});
    }
    // Dated files oldest first; numbered ones from the highest number, the oldest, down.
    std::sort(found.begin(), found.end(), [](const Rotated &a, const Rotated &b) {
        // Returning a.dated puts every dated file before every numbered one. For app.log.1,
        // app.log.3.gz and one dated file, the order is the dated file, then app.log.3.gz, then
        // app.log.1. Equal keys with different suffixes fall back to the name.
        if (a.dated != b.dated)
            return a.dated;
        if (a.key != b.key)
            return a.dated ? a.key < b.key : a.key > b.key;
        return a.name < b.name;
    });
    QStringList paths;
    for (const Rotated &rotated : found)
        paths.append(info.dir().filePath(rotated.name));
    return paths;
}

void JoinedLineProvider::start()
{
    // Each start makes a new cache file. The joiner writes through its own append-only descriptor,
    // and the indexer reads a duplicate of the cache file's, both close-on-exec. If either fails,
    // any that opened is closed and the source stays empty with no joiner.
    m_cacheFile = std::make_unique<CacheFile>();
    const QByteArray path = QFile::encodeName(m_cacheFile->path());
    const int out =
        m_cacheFile->isOpen() ? ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    const int in =
        m_cacheFile->isOpen() ? ::fcntl(m_cacheFile->descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    if (out < 0 || in < 0) {
        qWarning() << "Failed to make a temporary file for" << m_fileName << ":"
                   << m_cacheFile->errorString();
        if (out >= 0)
            ::close(out);
        if (in >= 0)
            ::close(in);
        return;
    }
    // Cleared so that progress reports of this run are shown again.
    m_membersRead = false;
    m_indexer->follow(std::make_shared<FileBytes>(in));
    // A followed file is not a member: it goes to the joiner as the live path with its descriptor,
    // which m_liveFd gives up.
    QStringList members = m_rotatedFiles;
    if (!m_followFile)
        members.append(m_fileName);
    m_joiner = std::make_unique<LogJoiner>(members, m_followFile ? m_fileName : QString(),
                                           std::exchange(m_liveFd, -1), m_rotatedWhenOpened, out);
    connect(m_joiner.get(), &LogJoiner::reportReady, this, &JoinedLineProvider::takeJoinerReport);
}

void JoinedLineProvider::restart()
{
    qInfo() << "Compressed file changed, re-reading" << m_fileName;
    // The same order as the destructor: the joiner stops before the indexer lets go of the cache
    // file and the file is removed. Both ends go back to -1, so the source is not caught up until
    // the new run reaches its end.
    m_joiner.reset();
    m_indexer->stopFollowing();
    m_cacheFile.reset();
    m_joinedEnd = -1;
    m_indexedEnd = -1;
    clearLines();
    Q_EMIT readProgressChanged(0, 0);
    start();
}

void JoinedLineProvider::takeJoinerReport()
{
    std::optional<LogJoiner::Report> report = m_joiner->take();
    if (!report)
        return;
    // The joiner has written more into the cache file, so the indexer looks for the new lines.
    m_indexer->look();
    // Stays -1 until every member has been read, which keeps the source from counting as caught
    // up.
    m_joinedEnd = report->membersRead ? report->written : -1;
    updateCaughtUp();
    for (const LogJoiner::Damage &damage : report->damage) {
        qWarning() << "Compressed data is damaged after line" << damage.lines << "in"
                   << damage.path;
        Q_EMIT warning(tr("Compressed data is damaged after line %1 in \"%2\"")
                           .arg(damage.lines)
                           .arg(damage.path));
    }
    for (const qint64 line : report->lostAfter) {
        qWarning() << "Lines written before a rotation could not be found, some may be missing "
                      "after line"
                   << line << "of" << m_fileName;
        // The line first: a long path may be cut off where the note is shown.
        Q_EMIT warning(tr("Some lines may be missing after line %1: those written before the "
                          "rotation of \"%2\" could not be found")
                           .arg(QString::number(line), m_fileName));
    }
    for (const QString &error : qAsConst(report->errors))
        qWarning() << "Failed to read" << error;
    // Progress is shown while the members are read, including the report that first says they are;
    // later reports and those without a positive total show none.
    if (m_membersRead || report->progressTotal <= 0)
        return;
    m_membersRead = report->membersRead;
    Q_EMIT readProgressChanged(report->progressDone, report->progressTotal);
}

void JoinedLineProvider::takeIndexerReport()
{
    if (std::optional<FileIndexer::Report> report = m_indexer->take()) {
        takeIndexReport(*report, m_fileName);
        // The lines are taken first, so they are announced before caught-up may change.
        m_indexedEnd = report->readToEnd;
        updateCaughtUp();
    }
}

// Caught up once the joiner has written every file's text up to its end, and the lines of all
// it wrote are found.
void JoinedLineProvider::updateCaughtUp()
{
    // If the joiner has written 5000 bytes with every member read, an indexer at 4096 is not
    // caught up and one at 5000 is; a followed file that grows raises m_joinedEnd, and the source
    // falls back until the indexer reaches it.
    setCaughtUp(m_joinedEnd >= 0 && m_indexedEnd >= m_joinedEnd);
}
