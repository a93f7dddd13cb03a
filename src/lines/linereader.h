// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineindex.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class ByteSource;

/**
 * Reads and decodes lines of a log on demand: a snapshot of its line index together with the
 * bytes behind it. Copies are cheap and independent, and every function is safe on any thread, so
 * that workers read row ranges at the same time as the GUI thread and as each other; a reader
 * touches no QObject and holds no lock.
 *
 * The bytes are read where they lie (pread() for a file) each time. When the log changed under
 * the reader (the file was cut short or rewritten, or its source found it so and marked the bytes
 * stale), a read fails as Stale: it never crashes and never hands out bytes from outside the
 * line, and the caller drops what it derived from this reader and waits for the source's next
 * announcement. A file renamed away (rotated) is still read as it was: its lines are not stale.
 */
class LineReader
{
public:
    // Either way a carriage return right before a newline ends the line with it (a CR LF line
    // end) and is no part of its text; a carriage return anywhere else is.
    enum class Terminators
    {
        // A line's text ends before its line end. For files: every line ends in a newline or was
        // cut as overlong, and any other line means that the file changed.
        Stripped,
        // A line's text ends with a newline in place of its line end, and a cut line gets one
        // added. For standard input, whose last line before the input ended may have none.
        Kept,
    };
    enum class Status
    {
        Ok,
        Stale,
    };
    // Lines decoded together: the text of line first + i is text.mid(starts[i], starts[i + 1] −
    // starts[i]).
    struct Lines
    {
        int first = 0;
        QString text;
        std::vector<int> starts;
    };

    LineReader();
    LineReader(LineIndex index, std::shared_ptr<const ByteSource> bytes, Terminators terminators);
    ~LineReader();
    LineReader(const LineReader &);
    LineReader &operator=(const LineReader &);

    int lineCount() const { return m_index.lineCount(); }
    const LineIndex &index() const { return m_index; }
    Terminators terminators() const { return m_terminators; }

    // Decodes count lines from first (all within lineCount()) into lines, reusing its memory.
    Status read(int first, int count, Lines &lines) const;
    // The bytes that read(first, count, …) reads.
    qint64 byteCount(int first, int count) const;
    // The bytes of count lines from first exactly as the log holds them, terminators and all,
    // into bytes (reusing its memory): line first + i is at index().lineStart(first + i) −
    // index().lineStart(first).
    Status readBytes(int first, int count, QByteArray &bytes) const;
    // The bytes of count lines from first into bytes as readBytes() reads them, but without
    // checking that they are still lines: for a reader that checks each line with checkLine().
    Status readRaw(int first, int count, QByteArray &bytes) const;
    // Whether line (within lineCount()) ends in a carriage return and a newline; false also when
    // the log changed under the read.
    bool endsWithCrLf(int line) const;

    // Whether the bytes of line (length bytes from begin, read where the index puts them) are
    // still that line: a newline at its end only, unless it was cut, is the last line of an input
    // that ended or the unfinished last line of a file. Stale when the file changed.
    Status checkLine(int line, const char *begin, qint64 length) const;
    // The text of line from its bytes (checked with checkLine()) into out, which has room for
    // length + 1 code units; returns the code units written. What read() gives for the line.
    qint64 decodeLine(int line, const char *begin, qint64 length, char16_t *out) const;

    // How many of the last bytes of a line are its line end: 2 for a carriage return and a
    // newline, 1 for a newline alone, 0 for none. line: the line's size bytes, up to its end.
    // Every reader of line text from bytes leaves these out.
    static qint64 lineEndBytes(const char *line, qint64 size);

private:
    LineIndex m_index;
    std::shared_ptr<const ByteSource> m_bytes;
    Terminators m_terminators = Terminators::Stripped;
};
