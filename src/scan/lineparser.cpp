// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/lineparser.h"

#include "scan/conditionmatcher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// The C0 controls but the tab, DEL and the C1 controls: none of them has a glyph of its own, and
// a font either draws nothing for them or a box of its own making.
bool isControlCharacterToReplace(char16_t c)
{
    return c < 0x20 ? c != 0x09 : c >= 0x7F && c <= 0x9F;
}

// What a text holds that needs more than a plain view of it.
struct TextScan
{
    bool hasSurrogates = false;
    bool hasControlCharactersToReplace = false;
};

// One pass over the text, eight code units at a time where the processor allows: every line
// goes through it before it is parsed, and most lines have neither.
TextScan scanText(QStringView text)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    TextScan scan;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogateBits = _mm_set1_epi16(short(0xD800));
    const __m128i lastControl = _mm_set1_epi16(0x1F);
    const __m128i tab = _mm_set1_epi16(0x09);
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i lastC1 = _mm_set1_epi16(0x9F - 0x7F);
    __m128i surrogates = zero;
    __m128i controls = zero;
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        surrogates = _mm_or_si128(
            surrogates, _mm_cmpeq_epi16(_mm_and_si128(chunk, surrogateMask), surrogateBits));
        // Saturating subtraction: zero exactly for the code units up to U+001F.
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(chunk, lastControl), zero);
        controls = _mm_or_si128(controls, _mm_andnot_si128(_mm_cmpeq_epi16(chunk, tab), control));
        // The same for U+007F … U+009F, moved down to start at zero.
        controls = _mm_or_si128(
            controls, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(chunk, del), lastC1), zero));
    }
    scan.hasSurrogates = _mm_movemask_epi8(surrogates) != 0;
    scan.hasControlCharactersToReplace = _mm_movemask_epi8(controls) != 0;
#endif
    for (; i < size; ++i) {
        scan.hasSurrogates |= QChar::isSurrogate(units[i]);
        scan.hasControlCharactersToReplace |= isControlCharacterToReplace(units[i]);
    }
    return scan;
}

} // namespace

LineParser::LineParser(std::shared_ptr<const PcrePattern> parser, int columnCount)
    : m_matcher(std::move(parser))
    , m_columnCount(columnCount)
{}

// Inlined: every line goes through it.
Q_ALWAYS_INLINE bool LineParser::parseText(QStringView text, bool hasSurrogates,
                                           bool hasControlCharacters, ParsedCell *cells)
{
    m_lastText = text;
    m_lastHadControlCharacters = hasControlCharacters;
    // The regular expression engine matches nothing in a text that is not well-formed, and is
    // told to skip its own (slower) check on the texts that pass this one.
    if (hasSurrogates && !text.isValidUtf16()) {
        return false;
    }
    if (!m_matcher.match(text, !hasControlCharacters)) {
        return false;
    }
    for (int column = 0; column < m_columnCount; ++column) {
        const int start = m_matcher.capturedStart(column + 1);
        cells[column] =
            start >= 0 ? ParsedCell{start, m_matcher.capturedLength(column + 1)} : ParsedCell();
    }
    return true;
}

bool LineParser::parse(QStringView line, ParsedCell *cells)
{
    const TextScan scan = scanText(line);
    // An ESC is a control character: only a line that has one is looked at again.
    if (Q_UNLIKELY(scan.hasControlCharactersToReplace) && AnsiText::hasEscape(line)) {
        return parseWithoutEscapes(line, cells);
    }
    m_lastHadEscapes = false;
    return parseText(line, scan.hasSurrogates, scan.hasControlCharactersToReplace, cells);
}

// Out of the way of the plain lines, which are most.
Q_NEVER_INLINE bool LineParser::parseWithoutEscapes(QStringView line, ParsedCell *cells)
{
    AnsiText::strip(line, m_withoutEscapes, &m_colorRuns);
    m_lastHadEscapes = true;
    const TextScan scan = scanText(m_withoutEscapes);
    return parseText(m_withoutEscapes, scan.hasSurrogates, scan.hasControlCharactersToReplace,
                     cells);
}

bool LineParser::cellMatches(QStringView line, const ParsedCell &cell, ConditionMatcher &matcher,
                             bool hadControlCharacters)
{
    const QStringView text = cellText(line, cell);
    if (hadControlCharacters && hasControlCharactersToReplace(text)) {
        return matcher.matches(visibleText(text));
    }
    return matcher.matches(text);
}

QStringView LineParser::cellText(QStringView line, const ParsedCell &cell)
{
    if (cell.start >= line.size()) {
        return {};
    }
    return line.mid(cell.start, std::min<qsizetype>(cell.length, line.size() - cell.start));
}

bool LineParser::hasControlCharactersToReplace(QStringView text)
{
    return scanText(text).hasControlCharactersToReplace;
}

QStringView LineParser::shownText(QStringView line, QString &buffer)
{
    if (!hasControlCharactersToReplace(line) || !AnsiText::hasEscape(line)) {
        return line;
    }
    AnsiText::strip(line, buffer);
    return buffer;
}

QString LineParser::visibleText(QStringView text)
{
    // An ESC is a control character too: a text without any is shown as it is.
    if (!hasControlCharactersToReplace(text)) {
        return text.toString();
    }
    QString visible = AnsiText::hasEscape(text) ? AnsiText::stripped(text) : text.toString();
    for (QChar &c : visible) {
        if (c.unicode() == 0x0D) {
            c = QChar(0x21B5);
        } else if (isControlCharacterToReplace(c.unicode())) {
            c = QChar::ReplacementCharacter;
        }
    }
    return visible;
}
