// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/shownmatchpredicate.h"

// Wraps a tester of the search's test and, when filters are set, one of the filters' test, both
// made with this tester and owned by it.
class ShownMatchPredicate::ShownMatchTester : public RecordPredicate::Tester
{
public:
    explicit ShownMatchTester(const ShownMatchPredicate &predicate)
        : m_match(predicate.m_match->tester())
        , m_shown(predicate.m_shown ? predicate.m_shown->tester() : nullptr)
        , m_hiddenLineMatched(predicate.m_hiddenLineMatched)
    {}

    bool test(const RecordView &record) override
    {
        // The filters are tested only on the few records that match.
        if (!m_match->test(record)) {
            return false;
        }
        // A null filter tester means every line is shown, so any match passes.
        if (!m_shown || m_shown->test(record)) {
            return true;
        }
        // Relaxed order is enough: the flag is only ever set to true and read alone, so workers
        // setting it at once agree.
        m_hiddenLineMatched->store(true, std::memory_order_relaxed);
        return false;
    }

private:
    std::unique_ptr<RecordPredicate::Tester> m_match;
    std::unique_ptr<RecordPredicate::Tester> m_shown;
    std::shared_ptr<std::atomic<bool>> m_hiddenLineMatched;
};

ShownMatchPredicate::ShownMatchPredicate(std::shared_ptr<const RecordPredicate> match,
                                         std::shared_ptr<const RecordPredicate> shown)
    : m_match(std::move(match))
    , m_shown(std::move(shown))
    , m_hiddenLineMatched(std::make_shared<std::atomic<bool>>(false))
{}

ShownMatchPredicate::~ShownMatchPredicate() = default;

std::unique_ptr<RecordPredicate::Tester> ShownMatchPredicate::tester() const
{
    // Each call builds fresh inner testers, so each worker thread holds testers of its own.
    return std::make_unique<ShownMatchTester>(*this);
}
