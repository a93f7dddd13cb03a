// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>

class PcrePattern;
class QRegularExpression;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;
struct pcre2_real_jit_stack_16;

/**
 * Matches a PcrePattern text after text, as QRegularExpression::match() does: it keeps one set of
 * match results that every match reuses, where QRegularExpression allocates a match object and
 * its results for each match.
 *
 * The pattern is shared; the match results are the matcher's own. One matcher per thread: the
 * LogModel keeps one for its parser, and each worker of a background scan makes its own.
 */
class LineMatcher
{
public:
    // Compiles the expression; an invalid one gives a matcher that matches nothing.
    explicit LineMatcher(const QRegularExpression &expression);
    explicit LineMatcher(std::shared_ptr<const PcrePattern> pattern);
    ~LineMatcher();
    LineMatcher(const LineMatcher &) = delete;
    LineMatcher &operator=(const LineMatcher &) = delete;

    const std::shared_ptr<const PcrePattern> &pattern() const { return m_pattern; }

    // Whether the expression matches anywhere in text, as QRegularExpression::match() from offset
    // 0 with no match options. text must be well-formed UTF-16 (every surrogate half of a pair):
    // the engine's own check is skipped. The positions of the groups, relative to text, are
    // available until the next match. withoutControlCharacters tells that text has no character
    // below U+0020 other than the tab (so no line break either), which allows the faster form.
    bool match(QStringView text, bool withoutControlCharacters = false);
    // The start of group in the last match, -1 when the group took no part (or does not exist).
    // Inline: a parse asks for every group of every line.
    int capturedStart(int group) const
    {
        if (group < 0 || group >= m_setGroups || m_ovector[2 * group] == unset) {
            return -1;
        }
        return int(m_ovector[2 * group]);
    }
    // Its length, 0 when it took no part.
    int capturedLength(int group) const
    {
        if (group < 0 || group >= m_setGroups || m_ovector[2 * group] == unset) {
            return 0;
        }
        return int(m_ovector[2 * group + 1] - m_ovector[2 * group]);
    }

private:
    // PCRE2_UNSET: the engine's mark of a group that took no part.
    static constexpr std::size_t unset = SIZE_MAX;

    std::shared_ptr<const PcrePattern> m_pattern;
    pcre2_real_match_data_16 *m_matchData = nullptr;
    pcre2_real_match_context_16 *m_matchContext = nullptr;
    pcre2_real_jit_stack_16 *m_jitStack = nullptr;
    // The match data's start and end of each group.
    const std::size_t *m_ovector = nullptr;
    // The groups set by the last match (the whole match counts), 0 after a failed one.
    int m_setGroups = 0;
};
