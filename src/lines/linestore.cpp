// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linestore.h"

#include <QtAlgorithms>

#include <algorithm>
#include <climits>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int sequenceError = -1; // the first byte becomes U+FFFD, decoding goes on after it
constexpr int sequenceCut = -2;   // the bytes end inside the character

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character whose first byte, not ASCII, is at p: the same rules as Qt's UTF-8
// decoder (overlong forms, surrogates and values above U+10FFFF are errors; after an error the
// next byte starts afresh), so a piece decodes to what QString::fromUtf8() makes of it. Returns the
// character's length in bytes, sequenceError or sequenceCut.
int decodeSequence(const uchar *p, const uchar *end, char32_t &codePoint)
{
    const uchar first = *p;
    int length;
    char32_t lowest;
    char32_t value;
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
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return sequenceError;
    codePoint = value;
    return length;
}

#if defined(__SANITIZE_ADDRESS__)
#define TARNVIEW_CHUNKS_FROM_HEAP // so that the sanitizer sees every access
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNVIEW_CHUNKS_FROM_HEAP
#endif
#endif
#if !defined(Q_OS_UNIX)
#define TARNVIEW_CHUNKS_FROM_HEAP
#endif

#ifndef TARNVIEW_CHUNKS_FROM_HEAP
constexpr qint64 largePageBytes = 2 << 20;

// Whole pages, and whole large pages once the block is that big: the system places such blocks
// on large-page boundaries, so all of it can use them.
qint64 mappedBytes(qint64 chars)
{
    const qint64 bytes = chars * qint64(sizeof(char16_t));
    const qint64 unit = bytes >= largePageBytes ? largePageBytes : 4096;
    return (bytes + unit - 1) / unit * unit;
}

void adviseLargePages(void *memory, qint64 bytes)
{
#ifdef MADV_HUGEPAGE
    if (bytes >= largePageBytes)
        ::madvise(memory, size_t(bytes), MADV_HUGEPAGE);
#else
    Q_UNUSED(memory);
    Q_UNUSED(bytes);
#endif
}
#endif

} // namespace

LineStore::Chunk::Chunk(Chunk &&other) noexcept
    : text(std::move(other.text))
    , memory(std::exchange(other.memory, nullptr))
    , capacity(std::exchange(other.capacity, 0))
    , firstLine(other.firstLine)
{}

LineStore::Chunk &LineStore::Chunk::operator=(Chunk &&other) noexcept
{
    std::swap(text, other.text);
    std::swap(memory, other.memory);
    std::swap(capacity, other.capacity);
    firstLine = other.firstLine;
    return *this;
}

LineStore::Chunk::~Chunk()
{
    text = QString();
#ifdef TARNVIEW_CHUNKS_FROM_HEAP
    std::free(memory);
#else
    if (memory)
        ::munmap(memory, size_t(mappedBytes(capacity)));
#endif
}

void LineStore::Chunk::reserve(qint64 chars)
{
    if (chars <= capacity)
        return;
#ifdef TARNVIEW_CHUNKS_FROM_HEAP
    auto *grown = static_cast<char16_t *>(std::realloc(memory, size_t(chars) * sizeof(char16_t)));
    if (!grown)
        qBadAlloc();
    memory = grown;
    capacity = chars;
#else
    const qint64 bytes = mappedBytes(chars);
    void *grown = MAP_FAILED;
#ifdef MREMAP_MAYMOVE
    if (memory) // moves the pages themselves, no copy
        grown = ::mremap(memory, size_t(mappedBytes(capacity)), size_t(bytes), MREMAP_MAYMOVE);
    else
#endif
    {
        grown = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        if (grown != MAP_FAILED && memory) {
            std::memcpy(grown, memory, size_t(size()) * sizeof(char16_t));
            ::munmap(memory, size_t(mappedBytes(capacity)));
        }
    }
    if (grown == MAP_FAILED)
        qBadAlloc();
    adviseLargePages(grown, bytes);
    memory = static_cast<char16_t *>(grown);
    capacity = bytes / qint64(sizeof(char16_t));
#endif
    setSize(size());
}

void LineStore::Chunk::setSize(int newSize)
{
    text = QString::fromRawData(reinterpret_cast<const QChar *>(memory), newSize);
}

LineStore::LineStore(Terminators terminators, int chunkChars, int longestLineChars)
    : m_terminators(terminators)
    , m_chunkChars(std::max(chunkChars, 1))
    , m_longestLineChars(std::max(longestLineChars, 2))
{
    clear();
}

LineStore::~LineStore() = default;

void LineStore::clear()
{
    m_chunks.clear();
    m_chunks.emplace_back();
    m_lineStarts = {};
    m_nextLineStart = 0;
    m_pending.clear();
    m_atStart = true;
}

int LineStore::appendUtf8(const char *data, int size, qint64 bytesStillToCome)
{
    if (size <= 0)
        return 0;
    if (m_pending.isEmpty())
        return decode(reinterpret_cast<const uchar *>(data), size, bytesStillToCome);
    // The character cut off by the previous piece goes on here.
    QByteArray joined = m_pending;
    m_pending.clear();
    joined.append(data, size);
    return decode(reinterpret_cast<const uchar *>(joined.constData()), joined.size(),
                  bytesStillToCome);
}

int LineStore::decode(const uchar *data, int size, qint64 bytesStillToCome)
{
    int cuts = 0;
    const uchar *p = data;
    const uchar *const end = data + size;
    if (bytesStillToCome > 0)
        reserveLines(size + bytesStillToCome);
    while (p < end) {
        const qint64 available = end - p;
        const qint64 bytesAhead = bytesStillToCome < 0 ? -1 : available + bytesStillToCome;
        const qint64 room = qint64(m_chunkChars) - m_chunks.back().size();
        if (room <= 0 && m_nextLineStart > 0) {
            // Full: the complete lines stay, the incomplete one moves on to a new chunk.
            startNewChunk(bytesAhead);
            continue;
        }
        // A chunk that one line fills grows with it, until the line ends or is cut.
        const uchar *stop = room > 0 ? p + std::min(available, room) : end;
        cuts += decodeInto(m_chunks.back(), p, stop, end, bytesAhead);
    }
    return cuts;
}

// Decodes from `from` until stop (a character that begins before stop may end after it, before
// end) straight into the chunk, and records each line that ends.
int LineStore::decodeInto(Chunk &chunk, const uchar *&from, const uchar *stop, const uchar *end,
                          qint64 bytesAhead)
{
    const int start = chunk.size();
    // A byte gives at most one character, a cut adds one, and a character that begins before stop
    // adds at most three more bytes.
    const qint64 most = qint64(stop - from) + (stop - from) / m_longestLineChars + 4;
    reserve(chunk, start + most, bytesAhead);
    char16_t *const out = chunk.memory;
    int written = start;
    int lineStart = m_nextLineStart;
    int cuts = 0;
    const auto lineEndsBefore = [&](int next) {
        m_lineStarts.push_back(quint32(lineStart));
        lineStart = next;
    };
    const uchar *p = from;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i newline = _mm_set1_epi8('\n');
#endif
    while (p < stop) {
#ifdef __SSE2__
        // Sixteen ASCII bytes at a time, as long as no line can grow too long in between.
        while (stop - p >= 16 && written - lineStart <= m_longestLineChars - 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (_mm_movemask_epi8(bytes) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written),
                             _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + written + 8),
                             _mm_unpackhi_epi8(bytes, zero));
            uint newlines = uint(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
            while (newlines != 0) {
                lineEndsBefore(written + int(qCountTrailingZeroBits(newlines)) + 1);
                newlines &= newlines - 1;
            }
            p += 16;
            written += 16;
            m_atStart = false;
        }
        if (p == stop)
            break;
#endif
        char32_t codePoint = *p;
        int length = 1;
        if (codePoint >= 0x80) {
            length = decodeSequence(p, end, codePoint);
            if (length == sequenceCut) {
                m_pending = QByteArray(reinterpret_cast<const char *>(p), int(end - p));
                p = end;
                break;
            }
            if (length == sequenceError) {
                codePoint = QChar::ReplacementCharacter;
                length = 1;
            } else if (m_atStart && codePoint == 0xFEFF) {
                m_atStart = false;
                p += length;
                continue;
            }
        }
        m_atStart = false;
        const int chars = codePoint > 0xFFFF ? 2 : 1;
        if (codePoint != '\n' && written - lineStart + chars > m_longestLineChars) {
            out[written++] = '\n';
            lineEndsBefore(written);
            ++cuts;
        }
        if (chars == 2) {
            out[written++] = QChar::highSurrogate(uint(codePoint));
            out[written++] = QChar::lowSurrogate(uint(codePoint));
        } else {
            out[written++] = ushort(codePoint);
            if (codePoint == '\n')
                lineEndsBefore(written);
        }
        p += length;
    }
    chunk.setSize(written);
    m_nextLineStart = lineStart;
    from = p;
    return cuts;
}

void LineStore::startNewChunk(qint64 bytesAhead)
{
    Chunk next;
    next.firstLine = lineCount();
    Chunk &full = m_chunks.back();
    const int tail = full.size() - m_nextLineStart;
    reserve(next, tail, bytesAhead < 0 ? -1 : tail + bytesAhead);
    if (tail > 0)
        std::memcpy(next.memory, full.memory + m_nextLineStart, size_t(tail) * sizeof(char16_t));
    next.setSize(tail);
    full.setSize(m_nextLineStart);
    m_nextLineStart = 0;
    m_chunks.push_back(std::move(next));
}

// Sizes the line index for what is known to come, so that it is not copied over and over while
// a large file is read (the copies would count in the peak memory). Room for a line per 32 bytes
// is more than logs need; what is never written costs address space only.
void LineStore::reserveLines(qint64 bytesAhead)
{
    const qint64 wanted = qint64(m_lineStarts.size()) + bytesAhead / 32 + 1;
    if (wanted <= qint64(m_lineStarts.capacity()))
        return;
    const qint64 doubled = qint64(m_lineStarts.capacity()) * 2;
    m_lineStarts.reserve(size_t(std::min<qint64>(std::max(wanted, doubled), INT_MAX)));
}

// Makes room for needed characters (bytesAhead: the bytes known to come, −1 when unknown). A new
// chunk is sized for what is known to come, up to the chunk size, and to the whole chunk size
// when nothing is known; a chunk that has to grow doubles up to the chunk size, and a line that
// outgrows the chunk by half again each time. Room that is reserved but never written costs
// address space only, no memory.
void LineStore::reserve(Chunk &chunk, qint64 needed, qint64 bytesAhead)
{
    const qint64 capacity = chunk.capacity;
    if (capacity >= needed)
        return;
    qint64 wanted;
    if (capacity == 0)
        wanted = (bytesAhead < 0 ? m_chunkChars : std::min<qint64>(m_chunkChars, bytesAhead)) + 4;
    else if (capacity < m_chunkChars)
        wanted = std::min<qint64>(capacity * 2, qint64(m_chunkChars) + 4);
    else
        wanted = capacity + capacity / 2;
    chunk.reserve(std::max(wanted, needed));
}

void LineStore::endLine()
{
    Chunk &chunk = m_chunks.back();
    int size = chunk.size();
    // What QString::fromUtf8() makes of a character that never finished, and a newline.
    reserve(chunk, qint64(size) + m_pending.size() + 1, -1);
    for (int i = 0; i < m_pending.size(); ++i)
        chunk.memory[size++] = QChar::ReplacementCharacter;
    if (!m_pending.isEmpty())
        m_atStart = false;
    m_pending.clear();
    if (size == m_nextLineStart)
        return;
    if (m_terminators == Terminators::Stripped)
        chunk.memory[size++] = u'\n';
    chunk.setSize(size);
    m_lineStarts.push_back(quint32(m_nextLineStart));
    m_nextLineStart = size;
}

QStringRef LineStore::line(int index) const
{
    const auto chunk = std::upper_bound(m_chunks.cbegin(), m_chunks.cend(), index,
                                        [](int i, const Chunk &c) { return i < c.firstLine; }) -
                       1;
    const bool lastChunk = chunk + 1 == m_chunks.cend();
    const int chunkEndLine = lastChunk ? lineCount() : (chunk + 1)->firstLine;
    // Where the next line starts: right after this line's terminator.
    const int next = index + 1 < chunkEndLine ? int(m_lineStarts[size_t(index) + 1])
                     : lastChunk              ? m_nextLineStart
                                              : chunk->size();
    const int start = int(m_lineStarts[size_t(index)]);
    const int terminator = m_terminators == Terminators::Stripped ? 1 : 0;
    return QStringRef(&chunk->text, start, next - start - terminator);
}
