// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

#include <sys/stat.h>

/**
 * The walk over the rotated files of a followed log (FILE.1, FILE.2, … and FILE-YYYYMMDD, plain
 * or compressed; see JoinedLineProvider::findRotatedFiles()) after a rotation: it finds the file
 * that continues the text read so far, by the last bytes read at the same place in its
 * (decompressed) text or as the renamed live file itself, and writes the rest of it and then
 * every newer rotated file, in order, up to the live file. The files are opened together and
 * checked to be still the ones listed, so that they are read as one state of the rotation
 * however it turns meanwhile. A compressed file cut short while it is still being written is not
 * taken yet: the walk is to be made again shortly. A plain copy of the live file that is not
 * truncated yet is read as the live file's start.
 *
 * Made and used by a LogJoiner on its thread; it writes through the sink it was given and stops
 * once stop is set.
 */
class RotatedFileWalk
{
public:
    // Where the text read from a file ended: how far into the file (its decompressed text), and
    // the last bytes before, by which a copy of it is recognised.
    struct Mark
    {
        qint64 offset = 0;
        QByteArray tail;
        // Keeps the last bytes of data, read after the tail, as the tail (offset is the
        // caller's).
        void keepTail(const char *data, qint64 size);
    };
    // How a walk went.
    enum class Outcome
    {
        Done,     // read up to the live file
        InLive,   // read up to a copy of the live file not truncated yet: it goes on at the mark
        NotFound, // what was read is in none of them
        Later,    // a file is still being written: to be walked again shortly
    };
    // Where the walk puts what it reads.
    struct Sink
    {
        // Appends to the joined text; false when it cannot, which ends the walk.
        std::function<bool(const char *data, qint64 size)> write;
        // The compressed file at path ended damaged after lines complete lines, which were
        // written.
        std::function<void(const QString &path, qint64 lines)> damaged;
        // What was read last is in no rotated file: lines may be missing before what follows.
        std::function<void()> lost;
    };
    // The live file as the walk needs it: open, what it is, and whether it was renamed away and
    // switched from (the text then goes on in the file now at the path).
    struct LiveFile
    {
        int fd = -1;
        struct stat identity = {};
        bool renamed = false;
    };

    static constexpr qint64 blockBytes = qint64(1) << 20;
    // How many of the last bytes read are kept to recognise a file rewritten or copied.
    static constexpr int tailBytes = 4096;

    RotatedFileWalk(const QString &liveFile, const std::atomic<bool> &stop, Sink sink);

    // Finds where the text read so far went, the file whose text holds mark's tail just before
    // mark's offset or, with fromRenamed, the live file itself, read to its end through its
    // descriptor; writes the rest of it and every newer rotated file, moving mark along. Found
    // nowhere, the sink is told that lines may be lost and, when the live file was renamed away,
    // the walk goes on with it.
    Outcome walk(const LiveFile &live, Mark &mark, bool fromRenamed);
    // The rotated files of liveFile, newest first.
    static QStringList newestFirst(const QString &liveFile);
    // The newest rotated file of liveFile as it is now (all zero when there is none): recorded,
    // it tells later whether the rotation moved on.
    static struct stat newest(const QString &liveFile);

    static bool sameFile(const struct stat &a, const struct stat &b);
    // The same file, unchanged.
    static bool sameStamp(const struct stat &a, const struct stat &b);
    // The newlines in data.
    static qint64 newlinesIn(const char *data, qint64 size);

private:
    // What reading a file's text found.
    struct Scan
    {
        bool matches = false; // the mark is in it
        bool damaged = false;
        qint64 size = 0;       // of its text
        qint64 lines = 0;      // complete lines in it
        qint64 wholeLines = 0; // the bytes up to the end of its last complete line
        Mark end;
    };
    // A rotated file, open.
    struct RotatedFile
    {
        QString path;
        int fd = -1;
        struct stat status;
    };

    bool stopped() const;
    bool openChain(std::vector<RotatedFile> &chain);
    bool scanText(int fd, const Mark *expected, qint64 from, qint64 to, Scan &scan);
    static bool isCopyOf(int fd, int original);

    const QString m_liveFile;
    const std::atomic<bool> &m_stop;
    const Sink m_sink;
    std::vector<char> m_buffer;
    bool m_writeFailed = false; // in this walk
};
