// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"

#include <QStringRef>

#include <memory>
#include <vector>

/**
 * The decoded lines a line source keeps at hand: groups of GroupLines neighbouring lines, decoded
 * together when one of them is first asked for and dropped least recently used first once they
 * take more than the budget. A group of more than largestGroupBytes bytes (overlong lines) is not
 * decoded whole: the line asked for is decoded by itself.
 *
 * Owned by a line source and used on its thread only.
 */
class LineCache
{
public:
    static constexpr int GroupLines = 256;
    static constexpr qint64 defaultBudgetBytes = qint64(8) << 20;
    static constexpr qint64 largestGroupBytes = qint64(1) << 20;

    explicit LineCache(qint64 budgetBytes = defaultBudgetBytes);
    ~LineCache();
    LineCache(const LineCache &) = delete;
    LineCache &operator=(const LineCache &) = delete;

    // Reads from reader from now on. Groups decoded before stay when grew tells that the lines
    // were only appended to (and an unfinished last line may have changed); the last group, which
    // may have gained lines, is dropped.
    void setReader(const LineReader &reader, bool grew);
    // setReader() for a reader that grew from the current one; returns whether the current
    // reader's unfinished last line has changed in it (more text, or its newline), so that its
    // source announces that row.
    bool grow(const LineReader &reader);
    const LineReader &reader() const { return m_reader; }

    // The text of line index (in the reader's range), valid until the next call or setReader().
    // Empty when the lines turned out stale; stale is then set.
    QStringRef line(int index, bool *stale);
    // The memory the decoded groups take.
    qint64 memoryBytes() const { return m_bytes; }

private:
    struct Group
    {
        LineReader::Lines lines;
        int count = 0;
        quint64 lastUse = 0;
        qint64 bytes() const;
    };

    Group *find(int index);
    Group *decode(int first, int count, bool *stale);
    void evict();

    const qint64 m_budgetBytes;
    LineReader m_reader;
    std::vector<std::unique_ptr<Group>> m_groups;
    Group *m_lastGroup = nullptr;
    quint64 m_uses = 0;
    qint64 m_bytes = 0;
};
