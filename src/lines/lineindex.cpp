// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/lineindex.h"

#include <algorithm>

namespace
{

// The top bit of a blockOffsets entry, the same one LineIndexBuilder sets for blocks stored with
// 32-bit offsets.
constexpr quint32 wideBlock = 0x80000000u;

} // namespace

qint64 LineIndex::Segment::lineEnd(int lineInSegment) const
{
    const int block = lineInSegment / BlockLines;
    const int line = lineInSegment % BlockLines;
    const quint32 at = blockOffsets[size_t(block)];
    quint64 offset;
    if (at & wideBlock) {
        const size_t i = (at & ~wideBlock) + 2 * size_t(line);
        offset = quint64(offsets[i]) | (quint64(offsets[i + 1]) << 16);
    } else {
        offset = offsets[at + size_t(line)];
    }
    return qint64(blockStarts[size_t(block)] + offset);
}

qint64 LineIndex::Segment::memoryBytes() const
{
    return qint64(sizeof(Segment) + blockStarts.capacity() * sizeof(quint64) +
                  blockOffsets.capacity() * sizeof(quint32) + offsets.capacity() * sizeof(quint16));
}

LineIndex::LineIndex()
    : m_data(std::make_shared<const Data>())
{}

LineIndex::LineIndex(std::shared_ptr<const Data> data)
    : m_data(std::move(data))
{}

LineIndex::~LineIndex() = default;
LineIndex::LineIndex(const LineIndex &) = default;
LineIndex &LineIndex::operator=(const LineIndex &) = default;

int LineIndex::lineCount() const
{
    return m_data->lineCount;
}

qint64 LineIndex::lineStart(int index) const
{
    Q_ASSERT(index >= 0 && index < lineCount());
    if (index % BlockLines == 0) {
        const Segment &segment = *m_data->segments[size_t(index / SegmentLines)];
        return qint64(segment.blockStarts[size_t(index % SegmentLines / BlockLines)]);
    }
    return lineEnd(index - 1);
}

qint64 LineIndex::lineEnd(int index) const
{
    Q_ASSERT(index >= 0 && index < lineCount());
    return m_data->segments[size_t(index / SegmentLines)]->lineEnd(index % SegmentLines);
}

qint64 LineIndex::end() const
{
    return m_data->end;
}

bool LineIndex::isCut(int index) const
{
    const std::vector<int> &cuts = *m_data->cutLines;
    // binary_search needs the list sorted, which holds because addLine() appends cut lines in
    // increasing order.
    return !cuts.empty() && std::binary_search(cuts.cbegin(), cuts.cend(), index);
}

bool LineIndex::isLastLineUnfinished() const
{
    return m_data->lastLineUnfinished;
}

qint64 LineIndex::memoryBytes() const
{
    // Shared segments are counted in full by every snapshot holding them.
    qint64 bytes = qint64(sizeof(Data) + m_data->segments.capacity() * sizeof(void *) +
                          m_data->cutLines->capacity() * sizeof(int));
    for (const auto &segment : m_data->segments)
        bytes += segment->memoryBytes();
    return bytes;
}
