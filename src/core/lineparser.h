// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/linematcher.h"

#include <QString>
#include <QStringView>

#include <memory>

class ConditionMatcher;
class PcrePattern;

// One column of a parsed line: where the text of the column's group lies in the line; a group
// that took no part is empty. The text is not copied: the line source holds it, and the table
// makes its control characters visible when it hands the text out or tests it.
struct ParsedCell
{
    int start = 0;
    int length = 0;
};

/**
 * Splits lines into the cells of the log table with a format's parser, and tests conditions on
 * the cells' text as the table shows it: every decision of whether a line matches a condition,
 * whether the table's own (highlights) or a background scan's (filters, search), is made here.
 *
 * A line that is not well-formed UTF-16 or that the parser does not match has no cells and
 * matches no condition. A cell's text is shown, and tested, with every control character
 * (below U+0020 other than the tab, DEL and U+0080 … U+009F) made visible: a carriage return as
 * ↵, the others as U+FFFD.
 *
 * Keeps the match state of one thread: the LogModel has one, each worker of a scan its own.
 */
class LineParser
{
public:
    LineParser(std::shared_ptr<const PcrePattern> parser, int columnCount);

    int columnCount() const { return m_columnCount; }

    // Parses line into columnCount() cells; false, leaving cells as they were, when it has none.
    bool parse(QStringView line, ParsedCell *cells);
    // Whether the line last parsed has characters that the table makes visible.
    bool lastHadControlCharacters() const { return m_lastHadControlCharacters; }

    // Whether the cell of a line parsed by parse() holds matcher's condition, on its text as the
    // table shows it. hadControlCharacters: lastHadControlCharacters() after that parse.
    static bool cellMatches(QStringView line, const ParsedCell &cell, ConditionMatcher &matcher,
                            bool hadControlCharacters);
    // The part of line that cell covers; empty when the line is shorter (the source may have
    // changed since the cell was parsed and not yet said so).
    static QStringView cellText(QStringView line, const ParsedCell &cell);
    static bool hasControlCharactersToReplace(QStringView text);
    // The text with its control characters made visible.
    static QString visibleText(QStringView text);

private:
    LineMatcher m_matcher;
    int m_columnCount;
    bool m_lastHadControlCharacters = false;
};
