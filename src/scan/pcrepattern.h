// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct pcre2_real_code_16;
class QRegularExpression;

/**
 * A QRegularExpression compiled by the engine it is built on (PCRE2 for UTF-16), with the same
 * pattern options, so that it finds the same matches and numbers the groups the same way; where
 * the engine has a compiler for this processor, the pattern is compiled to machine code as well.
 *
 * Most texts hold no line break, and on such a text "." matches whatever it meets, so the pattern
 * is also compiled with "." matching everything where that finds the same matches: the engine
 * runs that form much faster over the long runs of ".*" that parsers end with.
 *
 * Immutable once made: shared by every LineMatcher that matches it, on any thread (each with its
 * own match data). Made on the GUI thread from a format's parser or a condition's expression.
 */
class PcrePattern
{
public:
    // An invalid expression gives a pattern that matches nothing.
    explicit PcrePattern(const QRegularExpression &expression);
    ~PcrePattern();
    PcrePattern(const PcrePattern &) = delete;
    PcrePattern &operator=(const PcrePattern &) = delete;

    // Null for an invalid expression.
    pcre2_real_code_16 *code() const { return m_code; }
    // The form with "." matching line breaks too, for texts without control characters; null
    // where that form could find other matches.
    pcre2_real_code_16 *dotAllCode() const { return m_dotAllCode; }

private:
    pcre2_real_code_16 *m_code = nullptr;
    pcre2_real_code_16 *m_dotAllCode = nullptr;
};
