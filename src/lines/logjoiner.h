// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class ThreadWaker;

/**
 * Writes the text of a log made of several files into one file, on a thread of its own: first
 * the members, read once from start to end (gzip, bzip2, xz and zstd decompressed, recognised by
 * their first bytes), then the live file, followed while it is written. A member whose last line
 * has no newline gets one, so that it does not run into the next file's first line.
 *
 * The live file is followed through rotation: renamed away (the rest of the old file is read
 * to its end, then the new file at the path from its start) or copied and truncated in place
 * (what was written before the truncation is taken from the copy, FILE.1, where it still is;
 * then the file is read from its start). Files rotated in between, which were live while it was
 * not looked at, are read from FILE.N … FILE.1 in order. Either way the text only grows.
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
        QStringList errors; // files that could not be read, with why
    };

    static constexpr qint64 blockBytes = qint64(1) << 20;

    // Takes over the descriptor out (opened for appending), which the joined text is written
    // to, and live, the live file opened when its predecessors were listed (−1: opened when it
    // is first looked at), so that a rotation in between loses nothing. liveFile may be empty:
    // nothing is followed.
    LogJoiner(const QStringList &members, const QString &liveFile, int live, int out,
              QObject *parent = nullptr);
    ~LogJoiner() override;

    // The live file changed, was deleted or created. Thread-safe.
    void look();
    std::optional<Report> take();

Q_SIGNALS:
    // Something is ready for take(); not repeated until it was taken.
    void reportReady();

private:
    struct Live;
    void run();
    void readMember(const QString &path, bool last);
    void followLive(Live &live);
    bool copyFromLive(Live &live, int fd, qint64 end);
    bool copiedTailStays(Live &live);
    void catchUpFromRotated(Live &live, bool renamed);
    int openRotated(int k) const;
    bool write(const char *data, qint64 size);
    void endLine();
    void publish();
    bool waitForLook();

    const QStringList m_members;
    const QString m_liveFile;
    const int m_out;
    const int m_openedLive;
    ThreadWaker *m_waker;
    std::atomic<bool> m_stop{false};

    // Standard ones, which ThreadSanitizer understands.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_look = false;            // guarded by m_mutex
    std::optional<Report> m_report; // guarded by m_mutex

    // Owned by the thread.
    Report m_state;
    std::vector<char> m_buffer;
    char m_lastByte = '\n';
    qint64 m_readBefore = 0; // the member bytes read before the one being read
    bool m_writeFailed = false;

    std::thread m_thread;
};
