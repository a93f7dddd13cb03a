// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linedecoder.h"

#include <QChar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

constexpr int sequenceError = -1; // the first byte becomes U+FFFD, decoding goes on after it
constexpr int sequenceCut = -2;   // the bytes end inside the character

bool isContinuation(uchar byte)
{
    // Continuation bytes have the form 10xxxxxx, so masking the top two bits leaves 0x80 only for
    // them: 0xBF & 0xC0 = 0x80, while 0xC3 & 0xC0 = 0xC0.
    return (byte & 0xC0) == 0x80;
}

// Decodes the character whose first byte, not ASCII, is at p. Returns the character's length in
// bytes, sequenceError or sequenceCut.
int decodeSequence(const uchar *p, const uchar *end, char32_t &codePoint)
{
    const uchar first = *p;
    int length;
    char32_t lowest;
    char32_t value;
    // Lead bytes 0x80–0xBF are continuations, and 0xC0 and 0xC1 could only encode values below
    // 0x80, so all of them fail at once.
    if (first < 0xC2) {
        return sequenceError; // a continuation byte, or the start of an overlong form
    } else if (first < 0xE0) {
        length = 2;
        lowest = 0x80;
        value = first & 0x1F;
    } else if (first < 0xF0) {
        length = 3;
        lowest = 0x800;
        value = first & 0x0F;
    } else if (first < 0xF5) {
        length = 4;
        lowest = 0x10000;
        value = first & 0x07;
    } else {
        return sequenceError;
    }
    // The bytes after the lead byte. When fewer are left than the length needs, the ones present
    // are checked first, because a non-continuation among them can never be completed and is an
    // error rather than a cut: E2 82 at the end gives available 1 and a continuation, so
    // sequenceCut.
    const qint64 available = end - p - 1;
    if (available < length - 1) {
        if (available > 0 && !isContinuation(p[1]))
            return sequenceError;
        if (available > 1 && !isContinuation(p[2]))
            return sequenceError;
        return sequenceCut;
    }
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(p[i]))
            return sequenceError;
        // Each continuation adds six bits: for C3 A9, value 0x03 becomes (0x03 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below lowest 0x800), the surrogate range and
    // values past U+10FFFF, which a lead byte of 0xF4 can still produce.
    if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return sequenceError;
    codePoint = value;
    return length;
}

} // namespace

qint64 LineDecoder::decode(const char *data, qint64 size, char16_t *out)
{
    const auto *p = reinterpret_cast<const uchar *>(data);
    const uchar *const end = p + size;
    char16_t *const start = out;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
#endif
    while (p < end) {
#ifdef __SSE2__
        // Sixteen ASCII bytes at a time.
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // movemask gathers the top bit of each byte, so any non-ASCII byte leaves the fast
            // loop and the character is handled one at a time below.
            if (_mm_movemask_epi8(bytes) != 0)
                break;
            // Interleaving with zero widens each byte to a 16-bit code unit: the low eight bytes
            // go to out, the high eight to out + 8.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            p += 16;
            out += 16;
        }
        if (p == end)
            break;
#endif
        char32_t codePoint = *p;
        int length = 1;
        if (codePoint >= 0x80) {
            length = decodeSequence(p, end, codePoint);
            // On an error or a cut, only the lead byte becomes U+FFFD and is skipped, so the next
            // byte starts afresh and a cut-off character gives one U+FFFD per byte.
            if (length < 0) {
                codePoint = QChar::ReplacementCharacter;
                length = 1;
            }
        }
        // Characters above U+FFFF need a surrogate pair: four bytes give two units, so the output
        // stays within size code units.
        if (codePoint > 0xFFFF) {
            *out++ = QChar::highSurrogate(uint(codePoint));
            *out++ = QChar::lowSurrogate(uint(codePoint));
        } else {
            *out++ = char16_t(codePoint);
        }
        p += length;
    }
    return out - start;
}

qint64 LineDecoder::findCut(const char *data, qint64 size, qint64 longest, qint64 &units,
                            qint64 &consumed, bool final)
{
    const auto *const begin = reinterpret_cast<const uchar *>(data);
    const uchar *p = begin;
    const uchar *const end = begin + size;
    while (p < end) {
        int length = 1;
        int chars = 1;
        if (*p >= 0x80) {
            char32_t codePoint = 0;
            length = decodeSequence(p, end, codePoint);
            // A character cut off by the end of data is left unread, so consumed stops before its
            // first byte and the next call sees it whole.
            if (length == sequenceCut && !final)
                break;
            // An error counts as one byte and one unit, just as decode() writes one U+FFFD for it.
            if (length < 0)
                length = 1;
            else if (codePoint > 0xFFFF)
                chars = 2;
        }
        // With longest 10 and units 9, a four-byte character needing two units stops here, and its
        // offset is both the cut and consumed.
        if (units + chars > longest) {
            consumed = p - begin;
            return consumed;
        }
        units += chars;
        p += length;
    }
    consumed = p - begin;
    return -1;
}

bool LineDecoder::startsWithByteOrderMark(const char *data, qint64 size)
{
    return size >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB && uchar(data[2]) == 0xBF;
}
