// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/indexedlineprovider.h"

#include <QStringList>

#include <memory>

#include <sys/stat.h>

class CacheFile;
class FileWatcher;
class LogJoiner;
class QTimer;

/**
 * The line source of a log whose text is not a plain file to be read where it lies: a compressed
 * file (gzip, bzip2, xz, zstd), or a file read together with its rotated predecessors in its
 * folder (FILE.1, FILE.2.gz, …, FILE-YYYYMMDD[.gz]), oldest first and the file last.
 *
 * A LogJoiner writes the text, decompressed and joined, into a CacheFile on a thread of its own,
 * and a FileIndexer finds its lines while it grows, so lines appear as they are decompressed.
 * The file itself, when it is plain, is followed as it is written and through rotations (renamed
 * away, or copied and truncated): the lines only grow, they are never replaced. A compressed file
 * that changes is read again from its start. Damaged compressed data keeps the lines decoded
 * before the damage and is told with warning(), and so is a rotation after which the text
 * written before it could not be found (lines may be missing there).
 *
 * Owned by the main controller; lives on the GUI thread, its joiner and indexer on their own.
 */
class JoinedLineProvider : public IndexedLineProvider
{
    Q_OBJECT
public:
    enum class Members
    {
        File,        // the (compressed) file alone
        WithRotated, // the file after its rotated predecessors
    };

    JoinedLineProvider(const QString &fileName, Members members, QObject *parent = nullptr);
    ~JoinedLineProvider() override;

    // The rotated files read before the file, oldest first.
    QStringList rotatedFiles() const { return m_rotatedFiles; }

    // The rotated predecessors of fileName in its folder, oldest first: FILE-YYYYMMDD by date,
    // then FILE.N from the highest N down, each also compressed (.gz, .bz2, .xz, .zst). A file
    // there both plain and compressed (being compressed) is listed once, plain.
    static QStringList findRotatedFiles(const QString &fileName);

private:
    void rereadLines() const override;
    void start();
    void restart();
    void takeJoinerReport();
    void takeIndexerReport();
    void updateCaughtUp();

    const QString m_fileName;
    QStringList m_rotatedFiles;
    // The file is plain and followed as it is written; else it is read once, and again when it
    // changes.
    bool m_followFile = false;
    bool m_membersRead = false;
    // The size of the joined text once every file was read up to its end (−1 before), and the
    // size the indexer read it to the end of (−1 while it reads).
    qint64 m_joinedEnd = -1;
    qint64 m_indexedEnd = -1;
    // The file followed, opened when its predecessors were listed; handed to the joiner.
    int m_liveFd = -1;
    // Its newest rotated file just before its predecessors were listed: a rotation after that
    // shows to the joiner.
    struct stat m_rotatedWhenOpened = {};
    std::unique_ptr<FileWatcher> m_watcher;
    // Declared in this order so that the joiner stops first and the file goes last.
    std::unique_ptr<CacheFile> m_cacheFile;
    std::unique_ptr<FileIndexer> m_indexer;
    std::unique_ptr<LogJoiner> m_joiner;
    QTimer *m_restartTimer;
};
