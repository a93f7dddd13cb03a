// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/recordpredicate.h"

#include <atomic>
#include <memory>

/**
 * What a search lands on: a line that matches what is looked for and that the filters show. A
 * line that matches but is hidden is passed over and noted, so that a search that finds nothing
 * can say that only hidden lines match.
 *
 * Made on the GUI thread by the main controller for each search, from the search's test and the
 * filter proxy's; shared read-only by the workers of the scan, which note hidden matches in an
 * atomic flag.
 */
class ShownMatchPredicate : public RecordPredicate
{
public:
    // shown: the filters' test, null when they show every line.
    ShownMatchPredicate(std::shared_ptr<const RecordPredicate> match,
                        std::shared_ptr<const RecordPredicate> shown);
    ~ShownMatchPredicate() override;

    std::unique_ptr<Tester> tester() const override;

    // Whether a line tested so far matched but is hidden by the filters.
    bool hiddenLineMatched() const { return m_hiddenLineMatched->load(std::memory_order_relaxed); }

private:
    class ShownMatchTester;

    std::shared_ptr<const RecordPredicate> m_match;
    std::shared_ptr<const RecordPredicate> m_shown;
    // Shared with the testers, which may outlive the predicate on a worker for a moment.
    std::shared_ptr<std::atomic<bool>> m_hiddenLineMatched;
};
