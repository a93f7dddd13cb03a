// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/lineindexbuilder.h"

namespace
{

constexpr quint32 wideBlock = 0x80000000u;

} // namespace

LineIndexBuilder::LineIndexBuilder()
{
    clear();
}

LineIndexBuilder::~LineIndexBuilder() = default;

void LineIndexBuilder::clear()
{
    m_fullSegments.clear();
    m_segment = {};
    m_blockLines = 0;
    m_blockStart = 0;
    m_cutLines = std::make_shared<const std::vector<int>>();
    m_lineCount = 0;
    m_end = 0;
}

void LineIndexBuilder::addLine(qint64 end, bool cut)
{
    // Ends strictly increase, so every line has at least one byte.
    Q_ASSERT(end > m_end);
    if (cut) {
        // The cut list is copied rather than changed, so snapshots that hold the old list keep
        // seeing it as it was.
        auto cuts = std::make_shared<std::vector<int>>(*m_cutLines);
        cuts->push_back(m_lineCount);
        m_cutLines = std::move(cuts);
    }
    m_blockEnds[size_t(m_blockLines++)] = quint64(end);
    ++m_lineCount;
    m_end = end;
    if (m_blockLines == LineIndex::BlockLines)
        finishBlock();
}

void LineIndexBuilder::finishBlock()
{
    encodeBlock(m_segment, m_blockStart, m_blockEnds.data(), m_blockLines);
    // The next block starts where the last line of this one ended.
    m_blockStart = quint64(m_end);
    m_blockLines = 0;
    // A segment holding SegmentLines lines is frozen: moved into a const shared segment, trimmed
    // to its size and never changed again, so every later snapshot shares it.
    if (m_segment.lineCount == LineIndex::SegmentLines) {
        auto full = std::make_shared<LineIndex::Segment>(std::move(m_segment));
        full->blockStarts.shrink_to_fit();
        full->blockOffsets.shrink_to_fit();
        full->offsets.shrink_to_fit();
        m_fullSegments.push_back(std::move(full));
        m_segment = {};
    }
}

void LineIndexBuilder::encodeBlock(LineIndex::Segment &segment, quint64 start, const quint64 *ends,
                                   int count)
{
    // Ends only grow, so testing the last one covers all: start 1000 with last end 70000 gives
    // 69000 > 0xFFFF, so the block is wide.
    const bool wide = ends[count - 1] - start > 0xFFFF;
    segment.blockStarts.push_back(start);
    segment.blockOffsets.push_back(quint32(segment.offsets.size()) | (wide ? wideBlock : 0));
    for (int i = 0; i < count; ++i) {
        const quint64 offset = ends[i] - start;
        segment.offsets.push_back(quint16(offset));
        if (wide)
            segment.offsets.push_back(quint16(offset >> 16));
    }
    segment.lineCount += count;
}

LineIndex LineIndexBuilder::snapshot(qint64 unfinishedEnd) const
{
    auto data = std::make_shared<LineIndex::Data>();
    data->segments.reserve(m_fullSegments.size() + 1);
    data->segments = m_fullSegments;
    // The unfinished line goes into the copy of the block still filling, which always has room
    // for one more line.
    const bool unfinished = unfinishedEnd > m_end;
    // The partial block is copied, so adding the unfinished line leaves the builder unchanged and
    // snapshot() stays const.
    std::array<quint64, LineIndex::BlockLines> blockEnds = m_blockEnds;
    int blockLines = m_blockLines;
    if (unfinished)
        blockEnds[size_t(blockLines++)] = quint64(unfinishedEnd);
    // A builder with no lines and no unfinished line gives a snapshot with no segments.
    if (m_segment.lineCount > 0 || blockLines > 0) {
        auto filling = std::make_shared<LineIndex::Segment>();
        filling->blockStarts.reserve(m_segment.blockStarts.size() + 1);
        filling->blockOffsets.reserve(m_segment.blockOffsets.size() + 1);
        // Room for a wide block: two offsets per line.
        filling->offsets.reserve(m_segment.offsets.size() + 2 * size_t(blockLines));
        filling->blockStarts = m_segment.blockStarts;
        filling->blockOffsets = m_segment.blockOffsets;
        filling->offsets = m_segment.offsets;
        filling->lineCount = m_segment.lineCount;
        if (blockLines > 0)
            encodeBlock(*filling, m_blockStart, blockEnds.data(), blockLines);
        data->segments.push_back(std::move(filling));
    }
    data->cutLines = m_cutLines;
    data->lineCount = m_lineCount + (unfinished ? 1 : 0);
    data->end = unfinished ? unfinishedEnd : m_end;
    data->lastLineUnfinished = unfinished;
    return LineIndex(std::move(data));
}
