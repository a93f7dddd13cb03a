// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

class QRegularExpression;
struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;
struct pcre2_real_jit_stack_16;

/**
 * A log format's parser compiled for matching line after line: the pattern and pattern options
 * of the format's QRegularExpression, compiled by the engine that QRegularExpression is built on
 * (PCRE2 for UTF-16) with the same options, so that it finds the same matches and numbers the
 * groups the same way. It keeps one set of match results that every match reuses, where
 * QRegularExpression allocates a match object and its results for each match.
 *
 * Most lines hold no line break, and on such a text "." matches whatever it meets, so the pattern
 * also compiled with "." matching everything finds the same matches. The engine runs that form
 * much faster over the long runs of ".*" that parsers end with, and the matcher uses it when the
 * caller knows the text holds no control character.
 *
 * Owned by the LogModel, made again whenever the format changes. Not for use by two threads.
 */
class LineMatcher
{
public:
    // An invalid expression gives a matcher that matches nothing.
    explicit LineMatcher(const QRegularExpression &expression);
    ~LineMatcher();
    LineMatcher(const LineMatcher &) = delete;
    LineMatcher &operator=(const LineMatcher &) = delete;

    // Whether the expression matches anywhere in text, as QRegularExpression::match() from offset
    // 0 with no match options. text must be well-formed UTF-16 (every surrogate half of a pair):
    // the engine's own check is skipped. The positions of the groups, relative to text, are
    // available until the next match. withoutControlCharacters tells that text has no character
    // below U+0020 other than the tab (so no line break either), which allows the faster form.
    bool match(QStringView text, bool withoutControlCharacters = false);
    // The start of group in the last match, -1 when the group took no part (or does not exist).
    int capturedStart(int group) const;
    // Its length, 0 when it took no part.
    int capturedLength(int group) const;

private:
    pcre2_real_code_16 *m_code = nullptr;
    // The same with "." matching line breaks too; null where that could change a match.
    pcre2_real_code_16 *m_dotAllCode = nullptr;
    pcre2_real_match_data_16 *m_matchData = nullptr;
    pcre2_real_match_context_16 *m_matchContext = nullptr;
    pcre2_real_jit_stack_16 *m_jitStack = nullptr;
    // The groups set by the last match (the whole match counts), 0 after a failed one.
    int m_setGroups = 0;
};
