// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/searcher.h"

#include "records/recordreader.h"

#include <algorithm>

namespace
{

// The passing row of a result that comes first in search order, or -1.
int firstPassing(const RowScan::Result &result, bool down)
{
    const int words = int(result.passed.size());
    if (down) {
        for (int word = 0; word < words; ++word) {
            if (const quint64 bits = result.passed[size_t(word)]) {
                return result.first.value() + word * 64 + __builtin_ctzll(bits);
            }
        }
    } else {
        for (int word = words - 1; word >= 0; --word) {
            if (const quint64 bits = result.passed[size_t(word)]) {
                return result.first.value() + word * 64 + 63 - __builtin_clzll(bits);
            }
        }
    }
    return -1;
}

} // namespace

Searcher::Searcher(ScanPool *pool, QObject *parent)
    : QObject(parent)
    , m_scan(new RowScan(pool, this))
{
    qRegisterMetaType<SearchResponse>("SearchResponse");
    connect(m_scan, &RowScan::resultReady, this, &Searcher::onResult);
    connect(m_scan, &RowScan::finished, this, &Searcher::onScanFinished);
    // The log changed under the search; whoever searched learns of the change from its source.
    connect(m_scan, &RowScan::stale, this, [this] { Q_EMIT progressChanged(0, 0); });
}

Searcher::~Searcher() = default;

void Searcher::search(const RecordReader &reader, int rowCount,
                      std::shared_ptr<const RecordPredicate> predicate, SearchDirection direction,
                      RecordRow start)
{
    const int count = std::clamp(rowCount, 0, reader.recordCount());
    m_down = direction == SearchDirection::Down;
    // The first pass begins at most one step outside the rows, at the end it runs towards (it
    // then tests nothing and every match counts as wrapped). Anything further out, or on the
    // wrong side, is moved to the nearest row the pass can begin at.
    std::vector<RowScan::Range> passes;
    if (m_down) {
        m_start = std::clamp(start.value(), 0, count);
        passes = {{RecordRow(m_start), RecordRow(count), false},
                  {RecordRow(0), RecordRow(m_start), false}};
    } else {
        m_start = std::clamp(start.value(), -1, count - 1);
        passes = {{RecordRow(0), RecordRow(m_start + 1), true},
                  {RecordRow(m_start + 1), RecordRow(count), true}};
    }
    m_rowCount = count;
    m_scan->start(reader, std::move(predicate), passes);
    Q_EMIT progressChanged(0, m_scan->rowsQueued());
}

void Searcher::testAgain(const RecordReader &reader, RecordRow row)
{
    if (!m_scan->hasScan() || row.value() < 0 || row.value() >= m_rowCount ||
        row.value() >= reader.recordCount()) {
        return;
    }
    m_scan->extend(reader, row, row + 1);
    Q_EMIT progressChanged(m_scan->rowsDone(), m_scan->rowsQueued());
}

void Searcher::stop()
{
    if (m_scan->hasScan()) {
        m_scan->stop();
        Q_EMIT progressChanged(0, 0);
    }
}

void Searcher::onResult(const RowScan::Result &result)
{
    const int row = firstPassing(result, m_down);
    if (row < 0) {
        Q_EMIT progressChanged(m_scan->rowsDone(), m_scan->rowsQueued());
        return;
    }
    const qint64 total = m_scan->rowsQueued();
    m_scan->stop();
    Q_EMIT progressChanged(total, total);
    // A row tested again after both passes lies on the side of the start of one of them.
    const bool beforeWrap =
        result.range == 0 || (result.range > 1 && (m_down ? row >= m_start : row <= m_start));
    const SearchResponse::Status status =
        beforeWrap ? SearchResponse::Match
                   : (m_down ? SearchResponse::HitBottom : SearchResponse::HitTop);
    Q_EMIT finished({status, row});
}

void Searcher::onScanFinished()
{
    const qint64 total = m_scan->rowsQueued();
    m_scan->stop();
    Q_EMIT progressChanged(total, total);
    Q_EMIT finished({SearchResponse::NoMatch, std::nullopt});
}
