// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/rotatedfilewalk.h"
#include "support/handover.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

/**
 * Writes the text of a log made of several files into one file, on a thread of its own: first
 * the members, read once from start to end (gzip, bzip2, xz and zstd decompressed, recognised by
 * their first bytes), then the live file, followed while it is written. A member whose last line
 * has no newline gets one, so that it does not run into the next file's first line.
 *
 * The live file is followed through rotation. Renamed away: the old file is read on through the
 * descriptor held, since a program keeps writing to it until it is told to reopen its log; the
 * new file at the path is taken once it has data or the old one has not grown for a while, and
 * the old one is read to its end first. Copied and truncated in place: what was written before
 * the truncation is taken from the copy; what is read from the live file is taken only when the
 * file still holds, after the read, the bytes read before it, so that a truncation and new text
 * between a look and a read are not taken for growth. Files rotated while the live file was not
 * looked at are read in order too. After each rotation a RotatedFileWalk finds where what was
 * read went among the rotated files and reads on from there; when no rotated file continues it
 * (it was deleted, or its copy was), the new file follows at once and the report says after which
 * line lines may be missing.
 *
 * The text only grows. So a line that a program writes to the renamed file after the new file
 * was taken is not shown: its place, before the new file's lines, is already taken. It is still
 * in the rotated file, where the set opened again reads it.
 *
 * The GUI thread calls look() when the live file changed and take() on reportReady(); the
 * destructor stops the thread promptly (an atomic flag checked per block read). Owned by its
 * JoinedLineProvider and living on the GUI thread; the thread touches no QObject.
 */
class LogJoiner : public QObject
{
    Q_OBJECT
public:
    // A member whose compressed data ended in damage: lines is how many complete lines of it
    // were decoded before.
    struct Damage
    {
        QString path;
        qint64 lines = 0;
    };
    // What happened since the last take().
    struct Report
    {
        qint64 written = 0; // the bytes of the joined text so far
        // The bytes of the members and of the live file as it was at the start, and how many of
        // them were read.
        qint64 progressDone = 0;
        qint64 progressTotal = 0;
        bool membersRead = false; // the members are read (and the live file up to its end)
        std::vector<Damage> damage;
        // After a rotation the text written between what was read and the new file could not
        // be found (the rotated file was deleted, or none holds what was read last): the lines
        // of the joined text after which lines may be missing.
        std::vector<qint64> lostAfter;
        QStringList errors; // files that could not be read, with why
    };

    static constexpr qint64 blockBytes = qint64(1) << 20;

    // Takes over the descriptor out (opened for appending), which the joined text is written
    // to, and live, the live file opened when its predecessors were listed (−1: opened when it
    // is first looked at), so that a rotation in between loses nothing; rotated is its newest
    // rotated file as it was just before (RotatedFileWalk::newest()), which tells whether the
    // file was rotated since. liveFile may be empty: nothing is followed.
    LogJoiner(const QStringList &members, const QString &liveFile, int live,
              const struct stat &rotated, int out, QObject *parent = nullptr);
    ~LogJoiner() override;

    // The live file changed, was deleted or created. Thread-safe.
    void look();
    std::optional<Report> take();

Q_SIGNALS:
    // Something is ready for take(); not repeated until it was taken.
    void reportReady();

private:
    using Mark = RotatedFileWalk::Mark;
    // The states the live file can be in.
    enum class LiveState
    {
        // None open: the file at the path is opened next; the text read before it ends at
        // before, if anywhere.
        Unopened,
        // None open: the start of the file at the path was read from a copy of it, which ended
        // at before: it is opened next and read on from there.
        UnopenedAfterCopy,
        // Read as it grows.
        Reading,
        // Copied away and truncated, or rotated while it was not looked at: the walk over the
        // rotated files from before is finished before it is read on.
        Walking,
        // Renamed away, the file now at the path not taken yet: read on while it grows.
        Held,
        // Renamed away and switched from: read to its end through the descriptor held, and the
        // rotated files walked from there.
        RenamedFromIt,
        // Renamed away and switched from: the rotated files walked from before, found by its
        // text.
        RenamedFromMark,
    };
    struct Live;

    void run();
    static bool isRenamed(LiveState state);
    void readMember(const QString &path, bool last);
    void followLive(Live &live);
    bool switchFromRenamed(Live &live, const struct stat &atPath);
    bool copyFromLive(Live &live);
    bool copiedTailStays(const Live &live) const;
    bool liveStillContinues(const Live &live) const;
    RotatedFileWalk::Outcome walkRotated(const Live &live, Mark &mark, bool fromRenamed);
    bool write(const char *data, qint64 size);
    void endLine();
    void publish();
    bool waitForLook();

    const QStringList m_members;
    const QString m_liveFile;
    const int m_out;
    const int m_openedLive;
    const struct stat m_rotatedWhenOpened;
    std::atomic<bool> m_stop{false};
    RotatedFileWalk m_walk; // used by the thread

    // Standard ones, which ThreadSanitizer understands.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_look = false; // guarded by m_mutex
    HandOver<Report> m_handOver;

    // Owned by the thread.
    Report m_state;
    std::vector<char> m_buffer;
    char m_lastByte = '\n';
    qint64 m_lines = 0;      // the newlines written
    qint64 m_readBefore = 0; // the member bytes read before the one being read
    Mark m_memberEnd;        // where the last member read ended
    bool m_lookSoon = false; // a renamed file is read on, or a walk is to be tried again
    bool m_writeFailed = false;

    std::thread m_thread;
};
