// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/searchresponse.h"
#include "scan/rowscan.h"

#include <QObject>

#include <memory>

class RecordPredicate;
class RecordReader;
class ScanPool;

/**
 * Finds the next or previous row that passes a test, wrapping around once, in the background: a
 * RowScan goes over the rows in search order from the start row on the threads of a ScanPool,
 * and the first row found in that order ends it.
 *
 * finished() comes from the event loop exactly once for each search that is not stopped; a new
 * search or stop() stops the one running, which then reports nothing. From its start on,
 * progressChanged(done, total) tells the rows tested in order (done == total once it ended,
 * (0, 0) when it was stopped). The main controller owns one and connects to finished(); so does
 * the format panel.
 */
class Searcher : public QObject
{
    Q_OBJECT
public:
    explicit Searcher(ScanPool *pool, QObject *parent = nullptr);
    ~Searcher() override;

    // Tests rows 0 … rowCount − 1 of reader once each, in search order beginning at startRow.
    // A start row that lies beyond the rows (a stale current row after the log shrank) is
    // brought into range first, so no row outside them is ever tested.
    void search(const RecordReader &reader, int rowCount,
                std::shared_ptr<const RecordPredicate> predicate, SearchDirection direction,
                RecordRow startRow);
    // The line at row changed in place (an unfinished last line grew): a search running tests
    // it once more, with its new text from reader, after the rows it has queued.
    void testAgain(const RecordReader &reader, RecordRow row);
    void stop();
    bool isSearching() const { return m_scan->hasScan(); }

Q_SIGNALS:
    void finished(SearchResponse response);
    void progressChanged(qint64 done, qint64 total);

private:
    void onResult(const RowScan::Result &result);
    void onScanFinished();

    RowScan *m_scan;
    bool m_down = true;
    // The rows searched, and the row the search began at (in range).
    int m_rowCount = 0;
    int m_start = 0;
};
