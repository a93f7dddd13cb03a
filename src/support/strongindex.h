// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/**
 * A position in one kind of sequence (the lines of a log, its records, the rows of a view), kept
 * apart from positions in the others by its tag: construction from an int is explicit and
 * positions of different kinds neither convert nor compare, so that a view row cannot be passed
 * where a record is meant. Counts stay plain ints: a position plus or minus a count is a position
 * of the same kind, and two positions of one kind are a count apart.
 */
template<typename Tag>
class StrongIndex
{
public:
    constexpr StrongIndex() = default;
    constexpr explicit StrongIndex(int value)
        : m_value(value)
    {}

    constexpr int value() const { return m_value; }

    constexpr StrongIndex &operator+=(int count)
    {
        m_value += count;
        return *this;
    }
    constexpr StrongIndex &operator-=(int count)
    {
        m_value -= count;
        return *this;
    }
    constexpr StrongIndex &operator++() { return *this += 1; }
    constexpr StrongIndex &operator--() { return *this -= 1; }

    friend constexpr StrongIndex operator+(StrongIndex index, int count) { return index += count; }
    friend constexpr StrongIndex operator-(StrongIndex index, int count) { return index -= count; }
    // How many positions lie from b up to a.
    friend constexpr int operator-(StrongIndex a, StrongIndex b) { return a.m_value - b.m_value; }

    friend constexpr bool operator==(StrongIndex a, StrongIndex b)
    {
        return a.m_value == b.m_value;
    }
    friend constexpr bool operator!=(StrongIndex a, StrongIndex b)
    {
        return a.m_value != b.m_value;
    }
    friend constexpr bool operator<(StrongIndex a, StrongIndex b) { return a.m_value < b.m_value; }
    friend constexpr bool operator<=(StrongIndex a, StrongIndex b)
    {
        return a.m_value <= b.m_value;
    }
    friend constexpr bool operator>(StrongIndex a, StrongIndex b) { return a.m_value > b.m_value; }
    friend constexpr bool operator>=(StrongIndex a, StrongIndex b)
    {
        return a.m_value >= b.m_value;
    }

private:
    int m_value = 0;
};

// A line of a log, from 0, as its source indexes it.
using LogLine = StrongIndex<struct LogLineTag>;
// A record of a log, from 0: one line or several (a message and its stack trace); a row of the
// log model.
using RecordRow = StrongIndex<struct RecordRowTag>;
// A row of a view of the records (the filtered table), from 0.
using ViewRow = StrongIndex<struct ViewRowTag>;
// A line number as people read it, from 1.
using LineNumber = StrongIndex<struct LineNumberTag>;
