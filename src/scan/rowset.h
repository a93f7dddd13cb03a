// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

/**
 * A set of rows of a log as a bitmap over rows 0 … size() − 1 that grows at its end: one bit per
 * row, plus a count per 512 rows so that the position of a row among the members (rank) and the
 * row of a position (select) are found in O(log n). About 1.07 bits per row, however many rows
 * are members. Sequential selects (a view painting its rows) reuse the block found last.
 *
 * The filter proxy keeps the rows it shows in one. Not shared between threads.
 */
class RowSet
{
public:
    // Rows covered, members or not.
    int size() const { return m_size; }
    // Members.
    int count() const { return m_count; }
    bool contains(int row) const;
    // Appends rows more rows; bit i of the words (least significant first, 64 per word) tells
    // whether row size() + i is a member.
    void append(const quint64 *bits, int rows);
    // Appends rows more rows, all members or none.
    void appendRepeated(bool members, int rows);
    // The first rows rows of this set (rows ≤ size()), with those of marked (sorted) among them
    // made members too.
    RowSet united(const std::vector<int> &marked, int rows) const;
    bool operator==(const RowSet &other) const;
    bool operator!=(const RowSet &other) const { return !(*this == other); }
    void clear();
    // Forgets rows from rows on (a row decided again is appended again).
    void truncate(int rows);
    // The members before row, for row in 0 … size().
    int rank(int row) const;
    // The row of the index-th member (0-based), for index in 0 … count() − 1.
    int select(int index) const;
    qint64 memoryBytes() const;

private:
    static constexpr int WordsPerBlock = 8;
    void pushWord(quint64 word);

    std::vector<quint64> m_words;
    // Members before each block of WordsPerBlock words.
    std::vector<int> m_blockRanks;
    int m_size = 0;
    int m_count = 0;
    mutable size_t m_lastBlock = 0;
};
