// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>

#include <optional>

// Towards row 0 (Up) or towards the last row (Down). Any value other than Down searches upwards.
enum class SearchDirection : int
{
    Up = 0,
    Down = 1,
};

/**
 * The outcome of one search: how it ended and the row found, a line number of the log (not a
 * row of the filtered view). row is empty exactly for NoMatch.
 */
struct SearchResponse
{
    enum Status : int
    {
        NoMatch = 0,
        Match = 1,     // found before reaching the end in the search direction
        HitTop = 2,    // searching Up, wrapped past row 0 and found from the bottom
        HitBottom = 3, // searching Down, wrapped past the last row and found from the top
    };

    Status status = NoMatch;
    std::optional<int> row;

    bool operator==(const SearchResponse &other) const
    {
        return status == other.status && row == other.row;
    }
    bool operator!=(const SearchResponse &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(SearchResponse)
