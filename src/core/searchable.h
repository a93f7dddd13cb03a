// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Condition;

/**
 * Rows that can be tested against a condition: what the filter proxy and the search walk over.
 * LogModel implements it over the lines of a log.
 */
class Searchable
{
public:
    virtual ~Searchable();

    // The number of rows that can be tested, 0 … lineCount() − 1.
    virtual int lineCount() const = 0;
    // Whether the row matches the condition; false for a row outside 0 … lineCount() − 1.
    virtual bool lineMatches(int row, const Condition *condition) const = 0;
};
