// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/strongindex.h"

/**
 * Where each record of a log starts among its lines: an immutable snapshot, cheap to copy, that
 * any thread may read, like the LineIndex it goes with.
 *
 * Records are numbered 0 … recordCount() − 1; record r covers lines firstLine(r) …
 * firstLine(r) + lineCount(r) − 1, and the next record starts after them. Today every line is a
 * record of its own, and the index then holds nothing but the count. Records that span lines (a
 * message and its stack trace) will be kept as a bitmap of the lines that start one, shared
 * between snapshots like the line index's segments, with a count of starts per block of lines,
 * so that a record's line and a line's record are found with a count up to the block and a
 * population count within it: about one bit per line.
 */
class RecordIndex
{
public:
    RecordIndex() = default;
    // The index of lineCount lines, each a record.
    static RecordIndex linePerRecord(int lineCount);

    int recordCount() const { return m_lineCount; }
    int lineCount() const { return m_lineCount; }
    // record in 0 … recordCount() − 1.
    LogLine firstLine(RecordRow record) const { return LogLine(record.value()); }
    int lineCount(RecordRow record) const;
    // The record that line (0 … lineCount() − 1) belongs to.
    RecordRow recordOf(LogLine line) const { return RecordRow(line.value()); }

private:
    explicit RecordIndex(int lineCount)
        : m_lineCount(lineCount)
    {}

    int m_lineCount = 0;
};
