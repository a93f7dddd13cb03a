// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linescanner.h"

#include "lines/bytesource.h"
#include "lines/linedecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

LineScanner::LineScanner(int longestLineChars)
    : m_longestLineChars(std::max(longestLineChars, 2))
{}

LineScanner::~LineScanner() = default;

void LineScanner::clear()
{
    m_index.clear();
    m_scanned = 0;
    m_countedUpTo = 0;
    m_countedUnits = 0;
    m_cuts = 0;
}

int LineScanner::takeCuts()
{
    return std::exchange(m_cuts, 0);
}

bool LineScanner::scan(const ByteSource &source, qint64 end, qint64 maxBytes)
{
    const qint64 wanted = std::min(end - m_scanned, maxBytes);
    if (wanted <= 0)
        return true;
    if (m_buffer.size() < wanted)
        m_buffer.resize(int(wanted));
    const qint64 got = source.read(m_scanned, m_buffer.data(), wanted);
    if (got <= 0)
        return false;
    const char *const data = m_buffer.constData();
    const char *p = data;
    const char *const stop = data + got;
    while (p < stop) {
        const auto *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(stop - p)));
        if (!newline)
            break;
        const qint64 lineEnd = m_scanned + (newline - data) + 1;
        if (lineEnd - 1 - m_index.end() > m_longestLineChars &&
            !findCuts(source, lineEnd - 1, true))
            return false;
        m_index.addLine(lineEnd);
        m_countedUpTo = lineEnd;
        m_countedUnits = 0;
        p = newline + 1;
    }
    m_scanned += got;
    // The incomplete line is counted as it grows once it may be too long.
    if (m_scanned - m_index.end() > m_longestLineChars && !findCuts(source, m_scanned, false))
        return false;
    return got == wanted;
}

bool LineScanner::endLine(const ByteSource &source)
{
    if (m_scanned == m_index.end())
        return true;
    if (m_scanned - m_index.end() > m_longestLineChars && !findCuts(source, m_scanned, true))
        return false;
    if (m_scanned > m_index.end())
        m_index.addLine(m_scanned);
    m_countedUpTo = m_scanned;
    m_countedUnits = 0;
    return true;
}

// Counts the code units of the line that starts at m_index.end() from m_countedUpTo to stop (no
// newline in between) and cuts it wherever it grows too long. final: the line ends at stop.
bool LineScanner::findCuts(const ByteSource &source, qint64 stop, bool final)
{
    if (m_countedUpTo < m_index.end()) {
        m_countedUpTo = m_index.end();
        m_countedUnits = 0;
    }
    QByteArray piece(int(std::min(readBytes, stop - m_countedUpTo) + 4), Qt::Uninitialized);
    while (m_countedUpTo < stop) {
        const qint64 wanted = std::min<qint64>(piece.size(), stop - m_countedUpTo);
        if (source.read(m_countedUpTo, piece.data(), wanted) != wanted)
            return false;
        qint64 skipped = 0;
        // The byte order mark at the very start counts for nothing.
        if (m_countedUpTo == 0) {
            if (LineDecoder::startsWithByteOrderMark(piece.constData(), wanted))
                skipped = 3;
            else if (!final && wanted < 3 && stop < 3)
                return true; // too short to tell yet
        }
        const bool last = wanted == stop - m_countedUpTo;
        qint64 consumed = 0;
        const qint64 cut =
            LineDecoder::findCut(piece.constData() + skipped, wanted - skipped, m_longestLineChars,
                                 m_countedUnits, consumed, final && last);
        if (cut >= 0) {
            const qint64 at = m_countedUpTo + skipped + cut;
            m_index.addLine(at, true);
            ++m_cuts;
            m_countedUpTo = at;
            m_countedUnits = 0;
            continue;
        }
        if (skipped + consumed == 0)
            return true; // only the start of a character, which the next bytes finish
        m_countedUpTo += skipped + consumed;
    }
    return true;
}
