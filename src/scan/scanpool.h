// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordreader.h"
#include "scan/recordpredicate.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ThreadWaker;

/**
 * The threads that scan the rows of logs in the background for RowScans: as many as the machine
 * has cores, or as the environment variable TARNVIEW_SCAN_THREADS says (1 or more).
 *
 * A scan hands the pool its rows as a queue of chunks; the threads take pieces of the chunks from
 * the scans waiting in turn, read the piece's records (a RecordReader), test each with the
 * scan's RecordPredicate (one Tester per thread) and leave the result with the scan, whose
 * ThreadWaker they wake. A scan's first piece is FirstPieceRows rows; each piece after is sized
 * from how long the last one took, so that a piece takes about pieceTime whatever a row costs:
 * results, and with them progress, keep coming with a slow predicate, and a fast one soon gets
 * whole chunks. A cancelled scan is dropped: a thread busy with one of its pieces notices it
 * before the next read of records and drops its result.
 *
 * Owned by the main controller and made before its scans, which must not outlive it. The threads
 * are std::threads with standard locks, which ThreadSanitizer follows; they touch no QObject. The
 * destructor ends them, after the piece of work each is doing.
 */
class ScanPool
{
public:
    // Rows first … first + count − 1 of a scan; range says which of the scan's ranges they belong
    // to. A descending chunk is taken from its last rows down, an ascending one from its first.
    struct Chunk
    {
        RecordRow first;
        int count = 0;
        int range = 0;
        bool descending = false;
    };
    // What a thread found for a piece: bit i of passed (64 per word) for row first + i. stale:
    // the lines could not be read as they were indexed (the log changed); passed means nothing.
    struct Result
    {
        RecordRow first;
        int count = 0;
        int range = 0;
        bool stale = false;
        std::vector<quint64> passed;
    };
    // A scan as the threads see it; what is not atomic is guarded by the pool's lock.
    struct Job
    {
        RecordReader reader;
        std::shared_ptr<const RecordPredicate> predicate;
        std::deque<Chunk> chunks; // still to take
        quint64 taken = 0;        // pieces taken so far: the sequence number of the next one
        int pieceRows = FirstPieceRows;
        std::map<quint64, Result> results;
        ThreadWaker *waker = nullptr;
        std::atomic<bool> cancelled{false};
    };

    static constexpr int FirstPieceRows = 64;
    static constexpr std::chrono::milliseconds pieceTime{100};

    explicit ScanPool(int threadCount = defaultThreadCount());
    ~ScanPool();
    ScanPool(const ScanPool &) = delete;
    ScanPool &operator=(const ScanPool &) = delete;

    static int defaultThreadCount();
    int threadCount() const { return int(m_threads.size()); }

    // Queues chunks of job (reader covers them, and every chunk queued before), and lets the
    // threads at it.
    void add(const std::shared_ptr<Job> &job, const RecordReader &reader,
             const std::vector<Chunk> &chunks);
    // Drops job: no thread takes a piece of it or wakes anyone for it any more.
    void cancel(const std::shared_ptr<Job> &job);
    // The results of job from sequence number next on, as long as they follow each other: the
    // pieces in the order of the chunks, each chunk's in the order it is taken.
    std::vector<Result> take(Job &job, quint64 &next);

private:
    void run();
    static Result scan(const Chunk &piece, const Job &job, const RecordReader &reader,
                       RecordPredicate::Tester &tester, RecordReader::Records &records,
                       QString &text);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_waiting; // jobs with chunks to take, in turn
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
