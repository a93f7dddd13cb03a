// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringRef>

#include <vector>

/**
 * UTF-8 text decoded and split into lines as it arrives: the memory behind the line sources.
 *
 * Bytes may arrive in pieces cut anywhere, also inside a character; the lines are the same as if
 * everything had come at once. Invalid bytes become U+FFFD exactly as QString::fromUtf8() makes
 * them, a byte order mark is dropped only at the very start, and a carriage return stays part of
 * its line. A line is complete once its newline has arrived, or when endLine() says it is.
 *
 * The text is kept in chunks of chunkChars characters (more only while one line fills a chunk),
 * decoded straight into them; a line never spans two chunks, so every line is one QStringRef and
 * no chunk comes near what a QString can hold. A line longer than longestLineChars is cut in two
 * by a newline put into the text.
 * Plain data owned by its line source; not thread-safe.
 */
class LineStore
{
public:
    enum class Terminators
    {
        Stripped, // line() ends before the newline
        Kept,     // line() ends after the newline
    };

    static constexpr int defaultChunkChars = 8 << 20;
    static constexpr int defaultLongestLineChars = 64 << 20;

    explicit LineStore(Terminators terminators = Terminators::Stripped,
                       int chunkChars = defaultChunkChars,
                       int longestLineChars = defaultLongestLineChars);
    ~LineStore();
    LineStore(const LineStore &) = delete;
    LineStore &operator=(const LineStore &) = delete;

    // Forgets all text; the next byte is the start of a new text.
    void clear();

    // Decodes and appends size bytes. bytesStillToCome is how much more is known to follow at once,
    // to size the chunk; −1 when unknown. Returns how many overlong lines were cut.
    int appendUtf8(const char *data, int size, qint64 bytesStillToCome = -1);

    // Makes the incomplete last line, if there is one, a line of its own; the bytes of a character
    // that never finished become U+FFFD. For a source whose input ended.
    void endLine();

    int lineCount() const { return int(m_lineStarts.size()); }
    // index must lie in 0 … lineCount() − 1. Valid until the next change.
    QStringRef line(int index) const;

private:
    // A piece of the text in memory of its own: mapped from the system where it can be, so that
    // it can use large pages (filling hundreds of MiB of fresh memory costs a page fault per
    // 4 KiB otherwise, more than the decoding). text is a view of the characters written so far.
    struct Chunk
    {
        Chunk() = default;
        Chunk(Chunk &&other) noexcept;
        Chunk &operator=(Chunk &&other) noexcept;
        ~Chunk();

        int size() const { return text.size(); }
        // Makes room for at least chars characters in all, keeping those written.
        void reserve(qint64 chars);
        // The first size characters of memory are the text.
        void setSize(int size);

        QString text;
        char16_t *memory = nullptr;
        qint64 capacity = 0; // characters
        int firstLine = 0;   // the index of the first line that starts in this chunk
    };

    int decode(const uchar *data, int size, qint64 bytesStillToCome);
    int decodeInto(Chunk &chunk, const uchar *&from, const uchar *stop, const uchar *end,
                   qint64 bytesAhead);
    void startNewChunk(qint64 bytesAhead);
    void reserve(Chunk &chunk, qint64 needed, qint64 bytesAhead);
    void reserveLines(qint64 bytesAhead);

    const Terminators m_terminators;
    const int m_chunkChars;
    const int m_longestLineChars;
    std::vector<Chunk> m_chunks;       // never empty; the last one holds the incomplete line
    std::vector<quint32> m_lineStarts; // per line, where it starts within its chunk
    int m_nextLineStart = 0;           // in the last chunk, where the incomplete line begins
    QByteArray m_pending;              // the first bytes of a character cut off by the last piece
    bool m_atStart = true;             // nothing decoded yet: a byte order mark would be dropped
};
