// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

/**
 * The UTF-8 decoding of the line sources, the same character for character as QString::fromUtf8():
 * invalid bytes become U+FFFD (overlong forms, surrogates and values above U+10FFFF are errors;
 * after an error the next byte starts afresh), and a character cut off by the end of the bytes
 * becomes one U+FFFD per byte. A newline is never part of a character, so a line decodes to the
 * same text by itself as inside the whole file. Stateless; safe on any thread.
 *
 * Our own decoder rather than QTextDecoder or QString::fromUtf8(), because the sources decode a
 * file in pieces, read by read, and a line must come out the same wherever the reads cut it:
 * Qt's decoder keeps a cut-off character in its state, or turns it into replacement characters
 * when there is no state, so that the text of a line depends on where the reads fell. Here the
 * caller decides where a piece ends (findCut() stops before an incomplete character), and the
 * decoding of each piece is a pure function of its bytes.
 */
class LineDecoder
{
public:
    // Decodes size bytes into out, which has room for size code units (a byte never gives more
    // than one); returns the code units written.
    static qint64 decode(const char *data, qint64 size, char16_t *out);

    // Where a line must be cut so that it holds at most longest code units. units is what the
    // line holds before data (which starts at a character boundary); the bytes hold no newline.
    // Returns the offset in data of the first character that would make the line too long, or −1
    // when all of it fits; units then grows by what the whole characters of data add, and
    // consumed tells how many bytes that is (a character cut off by the end of data is left for
    // the next call, unless final, when its bytes count one unit each).
    static qint64 findCut(const char *data, qint64 size, qint64 longest, qint64 &units,
                          qint64 &consumed, bool final);

    // Whether data starts with the byte order mark, which is dropped at the start of a text.
    static bool startsWithByteOrderMark(const char *data, qint64 size);
};
