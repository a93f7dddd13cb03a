// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/linemarks.h"

#include <algorithm>
#include <iterator>

LineMarks::LineMarks(QObject *parent)
    : QObject(parent)
{}

LineMarks::~LineMarks() = default;

bool LineMarks::contains(int row) const
{
    // Binary search relies on m_rows staying sorted and free of duplicates, which toggle() and
    // setRows() keep.
    return std::binary_search(m_rows.begin(), m_rows.end(), row);
}

int LineMarks::rank(int row) const
{
    // lower_bound points at the first mark not below row, so its index counts the marks before it:
    // with marks {2, 5, 9}, rank(5) is 1 and rank(6) is 2.
    return int(std::lower_bound(m_rows.begin(), m_rows.end(), row) - m_rows.begin());
}

// Merges instead of inserting one by one: marking a hundred thousand selected lines among as
// many marks costs one pass over both.
bool LineMarks::toggle(const std::vector<int> &rows)
{
    if (rows.empty()) {
        return false;
    }
    // With marks {2, 5, 9}, rows {5, 9} are all marked and the difference leaves {2} (returns
    // false), while rows {5, 7} give the union {2, 5, 7, 9} (returns true).
    const bool allMarked = std::includes(m_rows.begin(), m_rows.end(), rows.begin(), rows.end());
    std::vector<int> result;
    if (allMarked) {
        result.reserve(m_rows.size() - rows.size());
        std::set_difference(m_rows.begin(), m_rows.end(), rows.begin(), rows.end(),
                            std::back_inserter(result));
    } else {
        result.reserve(m_rows.size() + rows.size());
        std::set_union(m_rows.begin(), m_rows.end(), rows.begin(), rows.end(),
                       std::back_inserter(result));
    }
    m_rows.swap(result);
    // rows is sorted, so its ends bound every row that changed.
    Q_EMIT changed(rows.front(), rows.back());
    return !allMarked;
}

void LineMarks::setRows(std::vector<int> rows)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](int row) { return row < 0; }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // An unchanged set emits nothing.
    if (rows == m_rows) {
        return;
    }
    // Both sides cannot be empty here, because they would have been equal; with old {3, 8} and new
    // {1, 5}, the span is 1 … 8.
    const int first = std::min(m_rows.empty() ? rows.front() : m_rows.front(),
                               rows.empty() ? m_rows.front() : rows.front());
    const int last = std::max(m_rows.empty() ? rows.back() : m_rows.back(),
                              rows.empty() ? m_rows.back() : rows.back());
    m_rows.swap(rows);
    Q_EMIT changed(first, last);
}

void LineMarks::clear()
{
    setRows({});
}

std::optional<int> LineMarks::next(int row) const
{
    if (m_rows.empty()) {
        return std::nullopt;
    }
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row);
    // upper_bound skips row itself, so with marks {2, 5, 9} next(9) wraps to 2.
    return it != m_rows.end() ? *it : m_rows.front();
}

std::optional<int> LineMarks::previous(int row) const
{
    if (m_rows.empty()) {
        return std::nullopt;
    }
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    // With marks {2, 5, 9}, previous(2) finds no earlier mark and wraps to 9.
    return it != m_rows.begin() ? *std::prev(it) : m_rows.back();
}
