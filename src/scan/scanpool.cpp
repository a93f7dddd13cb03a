// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scanpool.h"

#include "records/recordview.h"
#include "support/threadwaker.h"

#include <QThread>

#include <algorithm>

namespace
{

// Records are read this many at a time, fewer when they take more bytes than largestRead: a
// piece of overlong lines never takes more memory than that.
constexpr int recordsPerRead = 256;
constexpr qint64 largestRead = qint64(1) << 20;
// A thread's buffers larger than this (for an overlong line) are given back after the read.
constexpr int largestKeptBuffer = 16 << 20;
// Keeps the doubling of the piece size within an int; a piece is never larger than its chunk.
constexpr int mostPieceRows = 1 << 20;

// Takes the next piece of at most rows rows off chunk.
ScanPool::Chunk takePiece(ScanPool::Chunk &chunk, int rows)
{
    rows = std::min(rows, chunk.count);
    ScanPool::Chunk piece = chunk;
    piece.count = rows;
    chunk.count -= rows;
    if (chunk.descending)
        piece.first = chunk.first + chunk.count;
    else
        chunk.first += rows;
    return piece;
}

// The rows of the next piece, after one of rows rows took took: about what takes pieceTime.
int nextPieceRows(int pieceRows, int rows, std::chrono::steady_clock::duration took)
{
    const auto target =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(ScanPool::pieceTime);
    if (took > target)
        return std::max(1, int(qint64(rows) * target.count() / took.count()));
    // Grown only from a whole piece: the last rows of a chunk say little.
    if (2 * took < target && rows >= pieceRows)
        return std::min(mostPieceRows, 2 * rows);
    return pieceRows;
}

} // namespace

ScanPool::ScanPool(int threadCount)
{
    for (int i = 0; i < std::max(1, threadCount); ++i) {
        m_threads.emplace_back([this] { run(); });
    }
}

ScanPool::~ScanPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (const auto &job : m_waiting) {
            job->cancelled = true;
        }
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads) {
        thread.join();
    }
}

int ScanPool::defaultThreadCount()
{
    bool set = false;
    const int count = qEnvironmentVariableIntValue("TARNVIEW_SCAN_THREADS", &set);
    if (set && count >= 1) {
        return count;
    }
    return std::max(1, QThread::idealThreadCount());
}

void ScanPool::add(const std::shared_ptr<Job> &job, const RecordReader &reader,
                   const std::vector<Chunk> &chunks)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (job->cancelled) {
            return;
        }
        job->reader = reader;
        const bool waiting = !job->chunks.empty();
        job->chunks.insert(job->chunks.end(), chunks.cbegin(), chunks.cend());
        if (!waiting && !job->chunks.empty()) {
            m_waiting.push_back(job);
        }
    }
    m_wake.notify_all();
}

void ScanPool::cancel(const std::shared_ptr<Job> &job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    job->cancelled = true;
    job->waker = nullptr;
    job->chunks.clear();
    job->results.clear();
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), job), m_waiting.end());
}

std::vector<ScanPool::Result> ScanPool::take(Job &job, quint64 &next)
{
    std::vector<Result> results;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto found = job.results.find(next); found != job.results.end();
         found = job.results.find(next)) {
        results.push_back(std::move(found->second));
        job.results.erase(found);
        ++next;
    }
    return results;
}

void ScanPool::run()
{
    // Kept from piece to piece: the tester for the predicate last used, the records read and the
    // text of the one tested, so that their memory is reused.
    std::shared_ptr<const RecordPredicate> predicate;
    std::unique_ptr<RecordPredicate::Tester> tester;
    RecordReader::Records records;
    QString text;
    for (;;) {
        std::shared_ptr<Job> job;
        Chunk piece;
        quint64 sequence = 0;
        RecordReader reader;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) {
                return;
            }
            // Scans take turns piece by piece, so that a search goes on while a filter runs.
            job = m_waiting.front();
            m_waiting.pop_front();
            piece = takePiece(job->chunks.front(), job->pieceRows);
            if (job->chunks.front().count == 0)
                job->chunks.pop_front();
            sequence = job->taken++;
            if (!job->chunks.empty()) {
                m_waiting.push_back(job);
            }
            reader = job->reader;
            if (job->predicate != predicate) {
                predicate = job->predicate;
                tester.reset();
            }
        }
        if (!tester) {
            tester = predicate->tester();
        }
        const auto began = std::chrono::steady_clock::now();
        Result result = scan(piece, *job, reader, *tester, records, text);
        const auto took = std::chrono::steady_clock::now() - began;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!job->cancelled) {
            job->pieceRows = nextPieceRows(job->pieceRows, piece.count, took);
            job->results.emplace(sequence, std::move(result));
            if (job->waker) {
                job->waker->wake();
            }
        }
    }
}

ScanPool::Result ScanPool::scan(const Chunk &piece, const Job &job, const RecordReader &reader,
                                RecordPredicate::Tester &tester, RecordReader::Records &records,
                                QString &text)
{
    Result result{piece.first, piece.count, piece.range, false, {}};
    result.passed.assign(size_t(piece.count + 63) / 64, 0);
    const RecordRow end = piece.first + piece.count;
    for (RecordRow first = piece.first; first < end;) {
        if (job.cancelled) {
            return result;
        }
        int count = std::min(recordsPerRead, end - first);
        while (count > 1 && reader.byteCount(first, count) > largestRead) {
            count /= 2;
        }
        if (reader.read(first, count, records) != RecordReader::Status::Ok) {
            result.stale = true;
            return result;
        }
        for (int i = 0; i < count; ++i) {
            if (tester.test(RecordView(reader, records, i, text))) {
                const int bit = (first - piece.first) + i;
                result.passed[size_t(bit) / 64] |= quint64(1) << (bit % 64);
            }
        }
        first += count;
        if (records.bytes.capacity() > largestKeptBuffer)
            records.bytes = QByteArray();
        if (text.capacity() > largestKeptBuffer)
            text = QString();
    }
    return result;
}
