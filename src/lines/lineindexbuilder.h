// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineindex.h"

#include <array>

/**
 * Grows a line index line by line and hands out snapshots of it (LineIndex). A snapshot costs at
 * most a copy of the segment still filling (SegmentLines lines, 140 KiB at most); full segments
 * are shared. Plain data owned by whoever finds the lines; not thread-safe itself, while the
 * snapshots it made may go to any thread.
 */
class LineIndexBuilder
{
public:
    LineIndexBuilder();
    ~LineIndexBuilder();
    LineIndexBuilder(const LineIndexBuilder &) = delete;
    LineIndexBuilder &operator=(const LineIndexBuilder &) = delete;

    // Forgets every line.
    void clear();
    // Adds the line that starts at end() and ends before end (end > end()); cut tells a line cut
    // as overlong.
    void addLine(qint64 end, bool cut = false);

    int lineCount() const { return m_lineCount; }
    qint64 end() const { return m_end; }
    // The lines so far; with unfinishedEnd > end(), also the unfinished line from end() up to
    // unfinishedEnd, which is not added to the builder.
    LineIndex snapshot(qint64 unfinishedEnd = -1) const;

private:
    void finishBlock();
    static void encodeBlock(LineIndex::Segment &segment, quint64 start, const quint64 *ends,
                            int count);

    std::vector<std::shared_ptr<const LineIndex::Segment>> m_fullSegments;
    LineIndex::Segment m_segment; // the full blocks of the segment still filling
    std::array<quint64, LineIndex::BlockLines> m_blockEnds{};
    int m_blockLines = 0;
    quint64 m_blockStart = 0;
    std::shared_ptr<const std::vector<int>> m_cutLines;
    int m_lineCount = 0;
    qint64 m_end = 0;
};
