// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The line parser on arbitrary lines, with what it takes out of them first: the ANSI escape
// sequences. The text without them holds no ESC and only characters of the line, in order;
// stripping it again changes nothing; every prefix of a line (a line still being written) gives
// a prefix of what the whole line gives; the colour changes lie in order inside that text; the
// cells of a parse lie inside the text the parser saw.
//
// Input: a flags byte, then the line.
//   flags bits 0–1   the parser: one column, an anchored two-column one, optional groups, none
//   flags bit 2      the line is the rest as UTF-16 code units (any, lone surrogates too) instead
//                    of UTF-8

#include "scan/ansitext.h"
#include "scan/lineparser.h"
#include "scan/pcrepattern.h"

#include "fuzzsupport.h"

#include <QRegularExpression>
#include <QString>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

void checkStripped(QStringView line)
{
    QString stripped;
    std::vector<AnsiColorRun> runs;
    AnsiText::strip(line, stripped, &runs);
    if (stripped.contains(QChar(0x1B)))
        FuzzSupport::fail("an ESC is left");
    // Only characters of the line, in order.
    qsizetype from = 0;
    for (const QChar c : stripped) {
        from = line.indexOf(c, from);
        if (from < 0)
            FuzzSupport::fail("a character that the line does not have there");
        ++from;
    }
    if (AnsiText::stripped(stripped) != stripped)
        FuzzSupport::fail("stripping twice takes more");
    int previous = -1;
    for (const AnsiColorRun &run : runs) {
        if (run.start <= previous || run.start >= stripped.size())
            FuzzSupport::fail("colour runs out of order or outside the text");
        if (run.color != 0 && qAlpha(run.color) != 255)
            FuzzSupport::fail("a colour that is not opaque");
        previous = run.start;
    }
    // A line being written ends anywhere: each prefix shows part of what the whole line shows.
    const qsizetype step = line.size() <= 256 ? 1 : line.size() / 64;
    for (qsizetype length = 0; length < line.size(); length += step) {
        if (!stripped.startsWith(AnsiText::stripped(line.left(length))))
            FuzzSupport::fail("a prefix of the line shows what the whole line does not");
    }
}

void checkParse(const QString &pattern, QStringView line)
{
    const QRegularExpression expression(pattern);
    const int columns = expression.captureCount();
    LineParser parser(std::make_shared<const PcrePattern>(expression), columns);
    std::vector<ParsedCell> cells(size_t(columns) + 1);
    if (!parser.parse(line, cells.data()))
        return;
    const QStringView text = parser.lastText();
    if (parser.lastHadEscapes() !=
        (LineParser::hasControlCharactersToReplace(line) && AnsiText::hasEscape(line)))
        FuzzSupport::fail("escapes noted wrongly");
    if (text.contains(QChar(0x1B)))
        FuzzSupport::fail("the parser saw an ESC");
    for (int column = 0; column < columns; ++column) {
        const ParsedCell &cell = cells[size_t(column)];
        if (cell.start < 0 || cell.length < 0 || cell.start + cell.length > text.size())
            FuzzSupport::fail("a cell outside the parsed text");
        const QRgb color = parser.lastColorAt(cell);
        if (color != 0 && qAlpha(color) != 255)
            FuzzSupport::fail("a cell colour that is not opaque");
    }
    const QString visible = LineParser::visibleText(LineParser::cellText(text, cells[0]));
    if (visible.contains(QChar(0x1B)))
        FuzzSupport::fail("a visible cell shows an ESC");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > (1 << 16))
        return 0;
    const uint8_t flags = data[0];
    QString line;
    if (flags & 4) {
        // Copied: the input need not be aligned for 16-bit code units.
        std::vector<char16_t> units((size - 1) / 2);
        if (!units.empty())
            std::memcpy(units.data(), data + 1, units.size() * sizeof(char16_t));
        line = QString(reinterpret_cast<const QChar *>(units.data()), int(units.size()));
    } else {
        line = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    }
    static const QString parsers[] = {
        QStringLiteral("(?<line>.*)"),
        QStringLiteral("^(?<level>[A-Z]+) (?<message>.*)$"),
        QStringLiteral("(?<a>\\d+)?(?<b>[^\\d]*)(?<c>x)?"),
        QStringLiteral("(?<cell>\\S+)"),
    };
    checkStripped(line);
    checkParse(parsers[flags & 3], line);
    return 0;
}
