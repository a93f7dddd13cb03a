// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/rowscan.h"

#include "support/threadwaker.h"

#include <algorithm>

RowScan::RowScan(ScanPool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
    , m_waker(new ThreadWaker(this))
{
    // The job hands this same waker to the pool (see start()); each wake runs collect(), which
    // takes whatever results are ready.
    connect(m_waker, &ThreadWaker::woken, this, &RowScan::collect);
}

RowScan::~RowScan()
{
    // Cancels the job in the pool, so its workers run no more of it and no result reaches this
    // object.
    stop();
}

void RowScan::start(const RecordReader &reader, std::shared_ptr<const RecordPredicate> predicate,
                    const std::vector<Range> &ranges)
{
    stop();
    // A new job each time: results are taken per job, so none from the stopped scan can come
    // through.
    m_job = std::make_shared<ScanPool::Job>();
    m_job->predicate = std::move(predicate);
    m_job->waker = m_waker;
    m_running = true;
    queue(reader, ranges, 0);
    // A scan of no rows is over at once, and says so from the event loop like any other.
    if (m_rowsQueued == 0) {
        m_waker->wake();
    }
}

void RowScan::extend(const RecordReader &reader, RecordRow first, RecordRow end)
{
    if (!m_job || first >= end) {
        return;
    }
    // The appended rows make the scan running again, so finished() comes once more when they are
    // done; their range is numbered after the existing ones, from m_ranges.
    m_running = true;
    queue(reader, {Range{first, end, false}}, m_ranges);
}

void RowScan::stop()
{
    if (m_job) {
        m_pool->cancel(m_job);
        m_job.reset();
    }
    m_nextResult = 0;
    m_ranges = 0;
    m_rowsDone = 0;
    m_rowsQueued = 0;
    m_running = false;
}

void RowScan::queue(const RecordReader &reader, const std::vector<Range> &ranges, int firstRange)
{
    std::vector<ScanPool::Chunk> chunks;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &range = ranges[i];
        const int index = firstRange + int(i);
        if (range.descending) {
            // Chunks from the top down, the lowest one short; e.g. rows 0 … 9999 give 5904 + 4096
            // rows, then 1808 + 4096, then 0 + 1808.
            for (RecordRow end = range.end; end > range.first; end -= ChunkRows) {
                const RecordRow first = std::max(range.first, end - ChunkRows);
                chunks.push_back({first, end - first, index, true});
            }
        } else {
            for (RecordRow first = range.first; first < range.end; first += ChunkRows) {
                chunks.push_back({first, std::min(ChunkRows, range.end - first), index, false});
            }
        }
        // A range whose end is not after its first queues no chunk and counts no row.
        m_rowsQueued += std::max(0, range.end - range.first);
    }
    m_ranges = firstRange + int(ranges.size());
    m_pool->add(m_job, reader, chunks);
}

void RowScan::collect()
{
    if (!m_job) {
        return;
    }
    // Kept to tell, after each signal, whether the receiver dropped or replaced m_job.
    const std::shared_ptr<ScanPool::Job> job = m_job;
    const std::vector<Result> results = m_pool->take(*job, m_nextResult);
    for (const Result &result : results) {
        // The rest of this batch is dropped with the scan.
        if (result.stale) {
            stop();
            Q_EMIT stale();
            return;
        }
        m_rowsDone += result.count;
        Q_EMIT resultReady(result);
        // The receiver may have stopped this scan or started another.
        if (m_job != job) {
            return;
        }
    }
    // m_running goes false here, so later wakes emit finished() again only after extend() has
    // queued more rows.
    if (m_running && m_rowsDone == m_rowsQueued) {
        m_running = false;
        Q_EMIT finished();
    }
}
