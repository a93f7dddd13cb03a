// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class RecordView;

/**
 * A test that a background scan runs on each record of a log (RowScan): whether a filter shows
 * the record, whether a search lands on it.
 *
 * Made on the GUI thread from what the test needs, copied (never pointers into a format, which
 * may change or go while the scan runs), then shared read-only by every worker of a scan. Each
 * worker asks it for a Tester of its own, which keeps that thread's match state.
 */
class RecordPredicate
{
public:
    class Tester
    {
    public:
        virtual ~Tester();
        // Whether the record passes. A tester asks the view for what it needs (the record's text
        // is decoded once for all testers of the record).
        virtual bool test(const RecordView &record) = 0;
    };

    virtual ~RecordPredicate();
    // A tester for one thread; safe to call on any thread.
    virtual std::unique_ptr<Tester> tester() const = 0;
};
