// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/recordpredicate.h"

#include <QRegularExpression>

#include <memory>

class PcrePattern;

/**
 * The quick find's test: whether a whole line holds a text, or a match of a regular expression,
 * with or without regard to case. Both go through PCRE2, the plain text as an expression that
 * matches it literally, so they find what QString::indexOf() and QRegularExpression find in the
 * line, in the line as the table shows it (without its escape sequences). A line that is not
 * well-formed UTF-16 matches nothing, as in the conditions.
 *
 * Made on the GUI thread for each find; shared read-only by the workers of the scan, each with a
 * tester of its own.
 */
class FindPredicate : public RecordPredicate
{
public:
    FindPredicate(const QString &text, bool regularExpression, bool caseSensitive);
    ~FindPredicate() override;

    // The expression a find with these options matches: also what the table marks in its cells.
    static QRegularExpression expression(const QString &text, bool regularExpression,
                                         bool caseSensitive);

    std::unique_ptr<Tester> tester() const override;

private:
    class FindTester;

    std::shared_ptr<const PcrePattern> m_pattern;
};
