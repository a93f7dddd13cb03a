// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/scanpool.h"

#include <QObject>

#include <memory>
#include <vector>

class RecordPredicate;
class RecordReader;
class ThreadWaker;

/**
 * Runs a RecordPredicate over ranges of rows of a log on the threads of a ScanPool and hands the
 * results over on the GUI thread in the order of the rows scanned, piece by piece, so that what
 * comes first is known first: the filter proxy's shown rows, a search's next match.
 *
 * A scan goes over its ranges in the order given, each upwards or downwards; a forward scan can
 * be extended by rows appended to the log meanwhile. Starting another scan or stop() cancels the
 * one running at once: none of its results is handed over any more.
 *
 * Owned by its user (the filter proxy, the searcher) on the GUI thread; the pool outlives it.
 * resultReady() comes from the event loop for each piece of rows the pool tested (see ScanPool),
 * in order; its receiver may stop or restart the scan. finished() follows once every row queued
 * so far has its result.
 */
class RowScan : public QObject
{
    Q_OBJECT
public:
    // Rows first … end − 1, tested from the last one down when descending.
    struct Range
    {
        RecordRow first;
        RecordRow end;
        bool descending = false;
    };
    using Result = ScanPool::Result;

    static constexpr int ChunkRows = 4096;

    explicit RowScan(ScanPool *pool, QObject *parent = nullptr);
    ~RowScan() override;

    // Scans the ranges (records of reader) in order with predicate; stops a scan running.
    void start(const RecordReader &reader, std::shared_ptr<const RecordPredicate> predicate,
               const std::vector<Range> &ranges);
    // Adds rows first … end − 1, appended to the log, as one more range upwards; reader covers
    // them. Does nothing without a scan.
    void extend(const RecordReader &reader, RecordRow first, RecordRow end);
    void stop();

    // From start() until every row queued has its result (or stop()).
    bool isRunning() const { return m_running; }
    bool hasScan() const { return m_job != nullptr; }
    // The rows with their results handed over, and the rows queued, since start().
    qint64 rowsDone() const { return m_rowsDone; }
    qint64 rowsQueued() const { return m_rowsQueued; }

Q_SIGNALS:
    void resultReady(const RowScan::Result &result);
    void finished();
    // A piece's lines could not be read as they were indexed: the log changed under the scan,
    // which has stopped. Its source announces the change soon.
    void stale();

private:
    void queue(const RecordReader &reader, const std::vector<Range> &ranges, int firstRange);
    void collect();

    ScanPool *m_pool;
    ThreadWaker *m_waker;
    std::shared_ptr<ScanPool::Job> m_job;
    quint64 m_nextResult = 0;
    int m_ranges = 0;
    qint64 m_rowsDone = 0;
    qint64 m_rowsQueued = 0;
    bool m_running = false;
};
