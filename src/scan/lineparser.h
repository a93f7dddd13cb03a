// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scan/ansitext.h"
#include "scan/linematcher.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class ConditionMatcher;
class PcrePattern;

// One column of a parsed line: where the text of the column's group lies in the line as the parser
// sees it (without its escape sequences, see LineParser); a group that took no part is empty. The
// text is not copied: the line source holds it, and the table makes its control characters
// visible when it hands the text out or tests it.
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
 * The parser sees a line without its ANSI escape sequences (AnsiText), so that a parser anchored
 * at the start matches a line that starts with a colour; the cells are positions in that text
 * (shownText()). The check costs plain lines nothing: an ESC is looked for only in a line whose
 * one scan for control characters found one.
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
    // The text that the cells of the last parse lie in: the line, or the line without its escape
    // sequences when it had any. Valid until the next parse or the line source changes.
    QStringView lastText() const { return m_lastText; }
    // Whether the text last parsed has characters that the table makes visible.
    bool lastHadControlCharacters() const { return m_lastHadControlCharacters; }
    // Whether the line last parsed had escape sequences.
    bool lastHadEscapes() const { return m_lastHadEscapes; }
    // The text colour that the escape sequences of the line last parsed set at the first
    // character of cell (an opaque qRgb()); 0 for none.
    QRgb lastColorAt(const ParsedCell &cell) const
    {
        return m_lastHadEscapes && cell.length > 0 ? AnsiText::colorAt(m_colorRuns, cell.start) : 0;
    }

    // Whether the cell of a line parsed by parse() holds matcher's condition, on its text as the
    // table shows it. text: the line as the parser saw it (lastText(), shownText());
    // hadControlCharacters: lastHadControlCharacters() after that parse.
    static bool cellMatches(QStringView text, const ParsedCell &cell, ConditionMatcher &matcher,
                            bool hadControlCharacters);
    // The part of the parsed text that cell covers; empty when the line is shorter (the source may
    // have changed since the cell was parsed and not yet said so).
    static QStringView cellText(QStringView line, const ParsedCell &cell);
    static bool hasControlCharactersToReplace(QStringView text);
    // The line as the parser sees it: without its escape sequences, written to buffer when it has
    // any, the line itself otherwise.
    static QStringView shownText(QStringView line, QString &buffer);
    // The text as the table shows it: without its escape sequences, its control characters made
    // visible. Every cell goes through it, also the whole line that the parser did not match, and
    // so does the line pane.
    static QString visibleText(QStringView text);

private:
    bool parseWithoutEscapes(QStringView line, ParsedCell *cells);
    // Parses text, which the one scan of the line found to have or not to have these.
    bool parseText(QStringView text, bool hasSurrogates, bool hasControlCharacters,
                   ParsedCell *cells);

    LineMatcher m_matcher;
    int m_columnCount;
    bool m_lastHadControlCharacters = false;
    bool m_lastHadEscapes = false;
    QStringView m_lastText;
    // The last line without its escape sequences, and the colours they set; the buffers are
    // reused from line to line.
    QString m_withoutEscapes;
    std::vector<AnsiColorRun> m_colorRuns;
};
