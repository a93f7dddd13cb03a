// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/searcher.h"

#include "core/searchable.h"

#include <algorithm>

Searcher::Searcher(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<SearchResponse>("SearchResponse");
}

Searcher::~Searcher() = default;

void Searcher::search(Searchable *searchable, const Condition *condition, SearchDirection direction,
                      int startRow)
{
    const int count = searchable->lineCount();
    const bool down = direction == SearchDirection::Down;
    const int step = down ? 1 : -1;
    const int end = down ? count : -1;
    const int wrapStart = down ? 0 : count - 1;

    // The first pass begins at most one step outside the rows, at the end it runs towards (it
    // then tests nothing and every match counts as wrapped). Anything further out, or on the
    // wrong side, is moved to the nearest row the pass can begin at. For an empty searchable both
    // bounds meet at the end and neither pass tests a row.
    const int start = down ? std::clamp(startRow, 0, count) : std::clamp(startRow, -1, count - 1);

    for (int row = start; row != end; row += step) {
        if (searchable->lineMatches(row, condition)) {
            Q_EMIT finished({SearchResponse::Match, row});
            return;
        }
    }
    for (int row = wrapStart; row != start; row += step) {
        if (searchable->lineMatches(row, condition)) {
            Q_EMIT finished({down ? SearchResponse::HitBottom : SearchResponse::HitTop, row});
            return;
        }
    }
    Q_EMIT finished({SearchResponse::NoMatch, std::nullopt});
}
