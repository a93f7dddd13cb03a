// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/searchresponse.h"

#include <QObject>

class Condition;
class Searchable;

/**
 * Finds the next or previous row that matches a condition, wrapping around once.
 *
 * The search runs synchronously; finished() is emitted exactly once, before search() returns.
 * The main controller owns one and connects to finished(); so does the format panel.
 */
class Searcher : public QObject
{
    Q_OBJECT
public:
    explicit Searcher(QObject *parent = nullptr);
    ~Searcher() override;

    // Tests every row once, in search order beginning at startRow. A start row that lies beyond
    // the rows the searchable has (a stale current row after the log shrank) is brought into
    // range first, so no row outside 0 … lineCount() − 1 is ever tested.
    void search(Searchable *searchable, const Condition *condition, SearchDirection direction,
                int startRow);

Q_SIGNALS:
    void finished(SearchResponse response);
};
