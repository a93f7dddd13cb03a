// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/linereader.h"

#include "lines/bytesource.h"
#include "lines/linedecoder.h"

#include <QByteArray>

#include <cstring>

namespace
{

// A read buffer larger than this (an overlong line) is given back after the read.
constexpr int largestKeptBuffer = 16 << 20;

} // namespace

LineReader::LineReader() = default;

LineReader::LineReader(LineIndex index, std::shared_ptr<const ByteSource> bytes,
                       Terminators terminators)
    : m_index(std::move(index))
    , m_bytes(std::move(bytes))
    , m_terminators(terminators)
{}

LineReader::~LineReader() = default;
LineReader::LineReader(const LineReader &) = default;
LineReader &LineReader::operator=(const LineReader &) = default;

qint64 LineReader::byteCount(int first, int count) const
{
    if (count <= 0)
        return 0;
    return m_index.lineEnd(first + count - 1) - m_index.lineStart(first);
}

LineReader::Status LineReader::readRaw(int first, int count, QByteArray &bytes) const
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= lineCount());
    bytes.resize(int(byteCount(first, count)));
    if (bytes.isEmpty())
        return Status::Ok;
    if (!m_bytes || m_bytes->isStale() ||
        m_bytes->read(m_index.lineStart(first), bytes.data(), bytes.size()) != bytes.size() ||
        m_bytes->isStale())
        return Status::Stale;
    return Status::Ok;
}

LineReader::Status LineReader::readBytes(int first, int count, QByteArray &bytes) const
{
    if (readRaw(first, count, bytes) != Status::Ok)
        return Status::Stale;
    if (bytes.isEmpty())
        return Status::Ok;
    // As in read(): bytes that are no longer lines mean that the file changed. The unfinished
    // last line of a file is as it stands, without a newline.
    const qint64 start = m_index.lineStart(first);
    for (int line = first; line < first + count; ++line) {
        const bool newlineEnded = bytes.at(int(m_index.lineEnd(line) - 1 - start)) == '\n';
        const bool unfinished = line == lineCount() - 1 && m_index.isLastLineUnfinished();
        if (unfinished
                ? newlineEnded
                : !newlineEnded && !m_index.isCut(line) && m_terminators == Terminators::Stripped)
            return Status::Stale;
    }
    return Status::Ok;
}

bool LineReader::endsWithCrLf(int line) const
{
    Q_ASSERT(line >= 0 && line < lineCount());
    const qint64 end = m_index.lineEnd(line);
    if (!m_bytes || end - m_index.lineStart(line) < 2)
        return false;
    char last[2];
    return m_bytes->read(end - 2, last, 2) == 2 && !m_bytes->isStale() &&
           lineEndBytes(last, 2) == 2;
}

qint64 LineReader::lineEndBytes(const char *line, qint64 size)
{
    if (size < 1 || line[size - 1] != '\n')
        return 0;
    return size >= 2 && line[size - 2] == '\r' ? 2 : 1;
}

LineReader::Status LineReader::checkLine(int line, const char *begin, qint64 length) const
{
    // The bytes must still be a line: a newline at its end only, unless it was cut, is the last
    // line of an input that ended or the unfinished last line of a file. Anything else means the
    // file changed.
    const bool newlineEnded = begin[length - 1] == '\n';
    const bool cut = !newlineEnded && m_index.isCut(line);
    const bool unfinished = line == lineCount() - 1 && m_index.isLastLineUnfinished();
    if (std::memchr(begin, '\n', size_t(length - 1)) || (unfinished && newlineEnded))
        return Status::Stale;
    if (!newlineEnded && !cut && m_terminators != Terminators::Kept && !unfinished)
        return Status::Stale;
    return Status::Ok;
}

qint64 LineReader::decodeLine(int line, const char *begin, qint64 length, char16_t *out) const
{
    const bool cut = begin[length - 1] != '\n' && m_index.isCut(line);
    // Only line 0 can start at byte 0 (every line has a byte at least); asking line 0 first
    // spares the look-up for every other line.
    if (line == 0 && m_index.lineStart(0) == 0 &&
        LineDecoder::startsWithByteOrderMark(begin, length)) {
        begin += 3;
        length -= 3;
    }
    const qint64 lineEnd = lineEndBytes(begin, length);
    qint64 written = LineDecoder::decode(begin, length - lineEnd, out);
    if (m_terminators == Terminators::Kept && (lineEnd > 0 || cut))
        out[written++] = u'\n';
    return written;
}

LineReader::Status LineReader::read(int first, int count, Lines &lines) const
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= lineCount());
    lines.first = first;
    lines.starts.clear();
    lines.starts.reserve(size_t(count) + 1);
    lines.starts.push_back(0);
    if (count <= 0) {
        lines.text.clear();
        return Status::Ok;
    }
    if (!m_bytes || m_bytes->isStale())
        return Status::Stale;
    const qint64 start = m_index.lineStart(first);
    const qint64 size = m_index.lineEnd(first + count - 1) - start;
    // Thread-local, so that concurrent readers never share it; grows to the largest read.
    thread_local QByteArray bytes;
    if (bytes.size() < size)
        bytes.resize(int(size));
    if (m_bytes->read(start, bytes.data(), size) != size || m_bytes->isStale()) {
        bytes = QByteArray();
        return Status::Stale;
    }
    // A byte never gives more than one code unit; a cut line kept with its terminator gains one.
    lines.text.resize(int(size + count));
    auto *const out = reinterpret_cast<char16_t *>(lines.text.data());
    qint64 written = 0;
    for (int i = 0; i < count; ++i) {
        const int line = first + i;
        const char *const begin = bytes.constData() + (m_index.lineStart(line) - start);
        const qint64 length = m_index.lineEnd(line) - m_index.lineStart(line);
        if (checkLine(line, begin, length) != Status::Ok)
            return Status::Stale;
        written += decodeLine(line, begin, length, out + written);
        lines.starts.push_back(int(written));
    }
    lines.text.resize(int(written));
    if (bytes.size() > largestKeptBuffer)
        bytes = QByteArray();
    return Status::Ok;
}
