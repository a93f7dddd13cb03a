// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/recordpredicate.h"
#include "scan/rowset.h"

#include <memory>
#include <vector>

/**
 * The lines of a log that the filter proxy shows, and will show once its filters have come to
 * them, for a worker to take along: the rows decided so far, and what decides the others.
 *
 * Rows 0 … decided.size() − 1 are decided, its members shown. Rows decided.size() … end − 1 are
 * not decided yet: one is shown when predicate passes its line or when it is in marks (sorted).
 * predicate is null when every row is decided (end == decided.size()).
 *
 * Made by FilterProxyModel::shownLines() on the GUI thread; plain data, read by one thread at a
 * time, and the predicate is shared read-only as in every scan.
 */
struct ShownLines
{
    RowSet decided;
    int end = 0;
    std::shared_ptr<const RecordPredicate> predicate;
    std::vector<int> marks;
};
