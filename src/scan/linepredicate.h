// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <memory>

/**
 * A test that a background scan runs on each line of a log (RowScan): whether a filter shows the
 * line, whether a search lands on it.
 *
 * Made on the GUI thread from what the test needs, copied (never pointers into a format, which
 * may change or go while the scan runs), then shared read-only by every worker of a scan. Each
 * worker asks it for a Tester of its own, which keeps that thread's match state.
 */
class LinePredicate
{
public:
    class Tester
    {
    public:
        virtual ~Tester();
        // Whether the line of the given row passes; line is its text as the line source reads
        // it, without its newline.
        virtual bool test(int row, QStringView line) = 0;
    };

    virtual ~LinePredicate();
    // A tester for one thread; safe to call on any thread.
    virtual std::unique_ptr<Tester> tester() const = 0;
};
