// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"
#include "support/handover.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class FileBytes;

/**
 * Finds the lines of a followed file on a thread of its own, so that reading a large file never
 * holds up the window: it reads the file in large blocks, finds the newlines (no decoding) and
 * hands what it found so far over every 50 ms while it reads, and once when it is done; then the
 * text after the last newline, if any, is handed over as an unfinished last line (see LineIndex).
 *
 * Each look at the file first checks whether it was replaced in place: cut shorter than what was
 * read, its first or its last bytes before the old size changed, or the same size with another
 * modification time that is still there when looked at again 50 ms later (a write may set the
 * time a moment before the size). The lines found are then dropped and the file is read again from
 * its start. A file whose size reads as 0 while it holds text (the kernel's files under /proc and
 * /sys) is read to its end at once, into a copy that its lines are read from.
 *
 * The GUI thread drives it with follow(), stopFollowing() and look() (all thread-safe, none
 * waits for a read) and collects results with take() when reportReady() arrives; what
 * was found for a file given before the last follow() or stopFollowing() is never handed over.
 * Owned by its FileLineProvider; lives on the GUI thread, its thread (a std::thread, which
 * ThreadSanitizer follows) touches no QObject and is ended by the destructor.
 */
class FileIndexer : public QObject
{
    Q_OBJECT
public:
    // What the thread found since the last take().
    struct Report
    {
        bool replaced = false;     // the file was replaced: reader starts over
        LineReader reader;         // every line found so far
        int cutLines = 0;          // overlong lines cut meanwhile
        QString readError;         // the last read error, if any
        bool tooManyLines = false; // reading stopped: more lines would not fit the count
        // How far the last long read since the last take() got; done == total once it ended.
        // 0 and 0 when no long read ran since.
        qint64 progressDone = 0;
        qint64 progressTotal = 0;
        // The file's size when the last read reached its end, −1 while the read goes on: the
        // lines of reader hold everything the file held then.
        qint64 readToEnd = -1;
    };

    // Reads at most this much before it looks for commands and may hand over.
    static constexpr qint64 readBytes = qint64(1) << 20;
    // Reads of more than this much show their progress.
    static constexpr qint64 progressBytes = qint64(16) << 20;
    static constexpr int handOverMs = 50;

    explicit FileIndexer(QObject *parent = nullptr);
    ~FileIndexer() override;

    // Starts over with file, read from its start.
    void follow(std::shared_ptr<FileBytes> file);
    // Forgets the file.
    void stopFollowing();
    // The file changed. reread: read it again from the start whatever the checks say (a read of
    // its lines found them changed).
    void look(bool reread = false);
    std::optional<Report> take();

Q_SIGNALS:
    // Something is ready for take(); not repeated until it was taken.
    void reportReady();

private:
    void run();
    struct Command
    {
        bool stop = false;
        bool newFile = false;
        std::shared_ptr<FileBytes> file;
        bool look = false;
        bool reread = false;
        quint64 round = 0; // of the hand-over, with newFile
    };

    // One look: checks for a replaced file, then finds the lines of what was added.
    void lookAtFile();
    bool holdsTextWithoutSize();
    void readSnapshot();
    bool replacedInPlace(qint64 size, qint64 modified);
    void takeSamples();
    // Hands what was found over, unless a newer file was given meanwhile; with unfinishedEnd
    // beyond the last line, the text up to it as an unfinished last line; readToEnd as in Report.
    void handOver(qint64 progressDone, qint64 progressTotal, qint64 unfinishedEnd = 0,
                  qint64 readToEnd = -1);
    bool commandWaiting();

    // Standard ones, which ThreadSanitizer understands (Qt's are not instrumented).
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Command m_command; // guarded by m_mutex
    // A round per follow() and stopFollowing(), so that nothing found for an earlier file is
    // handed over.
    HandOver<Report> m_handOver;
    // Owned by the thread.
    struct State;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};
