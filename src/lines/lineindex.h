// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

/**
 * Where each line of a text lies: an immutable snapshot of the lines found up to some count.
 *
 * Lines are numbered 0 … lineCount() − 1; line i covers the bytes lineStart(i) … lineEnd(i) − 1,
 * its terminator included, and the next line starts where it ends. A line ends after its newline,
 * or without one where it was cut as overlong (isCut()) or where its input ended. The last line
 * may also be unfinished (isLastLineUnfinished()): the text after the last newline of a file read
 * to its end, which a later snapshot may have longer or complete.
 *
 * The ends are kept per block of BlockLines lines: one 64-bit start per block and, per line, a
 * 16-bit offset from it when the block spans less than 64 KiB (about 2.2 bytes per line in all),
 * otherwise a 32-bit one (about 4.2 bytes per line). Blocks are grouped in segments of
 * SegmentLines lines that are never changed once full, so that a new snapshot shares them with
 * the last one and copies only the segment still filling.
 *
 * Copying a snapshot is cheap (a shared pointer). A snapshot never changes: any thread may read
 * it, also while the LineIndexBuilder that made it goes on. Made by a LineIndexBuilder.
 */
class LineIndex
{
public:
    static constexpr int BlockLines = 64;
    static constexpr int SegmentBlocks = 1024;
    static constexpr int SegmentLines = BlockLines * SegmentBlocks;

    LineIndex();
    ~LineIndex();
    LineIndex(const LineIndex &);
    LineIndex &operator=(const LineIndex &);

    int lineCount() const;
    // index in 0 … lineCount() − 1.
    qint64 lineStart(int index) const;
    qint64 lineEnd(int index) const;
    // Where the line after the last one would start: the bytes indexed so far.
    qint64 end() const;
    bool isCut(int index) const;
    bool isLastLineUnfinished() const;
    // The memory the snapshot holds, shared parts included.
    qint64 memoryBytes() const;

private:
    friend class LineIndexBuilder;

    // SegmentBlocks blocks (fewer in the last segment).
    struct Segment
    {
        std::vector<quint64> blockStarts;
        // Per block, where its offsets begin in offsets; the top bit marks 32-bit offsets (two
        // entries per line, low half first).
        std::vector<quint32> blockOffsets;
        std::vector<quint16> offsets;
        int lineCount = 0;

        qint64 lineEnd(int lineInSegment) const;
        qint64 memoryBytes() const;
    };
    struct Data
    {
        std::vector<std::shared_ptr<const Segment>> segments;
        std::shared_ptr<const std::vector<int>> cutLines; // sorted
        int lineCount = 0;
        qint64 end = 0;
        bool lastLineUnfinished = false;
    };

    explicit LineIndex(std::shared_ptr<const Data> data);

    std::shared_ptr<const Data> m_data;
};
