// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineindexbuilder.h"

#include <QByteArray>

class ByteSource;

/**
 * Finds the lines in the bytes of a ByteSource as they grow, without decoding them: a search for
 * newlines (memchr) over large reads, into a LineIndexBuilder. Only a line longer in bytes than
 * longestLineChars is decoded as far as needed to count its UTF-16 code units: a line is cut
 * before the first character that would take it past longestLineChars units, just where decoding
 * it whole would cut it.
 *
 * Bytes may arrive in pieces cut anywhere; the lines are the same as if all had come at once.
 * Plain data owned by the thread that follows the bytes.
 */
class LineScanner
{
public:
    static constexpr int defaultLongestLineChars = 64 << 20;
    static constexpr qint64 readBytes = qint64(1) << 20;

    explicit LineScanner(int longestLineChars = defaultLongestLineChars);
    ~LineScanner();
    LineScanner(const LineScanner &) = delete;
    LineScanner &operator=(const LineScanner &) = delete;

    // Forgets everything; the next byte is the start of a new text.
    void clear();

    // Finds the lines in the bytes from scanned() on, up to end but at most maxBytes of them.
    // Returns false when the source gave fewer bytes than asked for (it shrank, or a read
    // failed); what was found until then stays.
    bool scan(const ByteSource &source, qint64 end, qint64 maxBytes = readBytes);
    // Makes the incomplete last line, if there is one, a line of its own (the input ended).
    bool endLine(const ByteSource &source);

    qint64 scanned() const { return m_scanned; }
    // Lines cut as overlong since the last call.
    int takeCuts();
    const LineIndexBuilder &index() const { return m_index; }

private:
    bool findCuts(const ByteSource &source, qint64 stop, bool final);

    const qint64 m_longestLineChars;
    LineIndexBuilder m_index;
    QByteArray m_buffer;
    qint64 m_scanned = 0;
    // The incomplete last line, when it is longer in bytes than a line may be in characters: its
    // code units counted up to m_countedUpTo (a character boundary).
    qint64 m_countedUpTo = 0;
    qint64 m_countedUnits = 0;
    int m_cuts = 0;
};
