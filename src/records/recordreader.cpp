// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/recordreader.h"

RecordReader::RecordReader() = default;

RecordReader::RecordReader(LineReader lines, RecordIndex index)
    : m_lines(std::move(lines))
    , m_index(index)
{
    // The index must describe exactly the reader's lines.
    Q_ASSERT(m_index.lineCount() == m_lines.lineCount());
}

RecordReader RecordReader::linePerRecord(LineReader lines)
{
    const RecordIndex index = RecordIndex::linePerRecord(lines.lineCount());
    return RecordReader(std::move(lines), index);
}

LogLine RecordReader::lineEnd(RecordRow record) const
{
    // This is one past the record's last line.
    return m_index.firstLine(record) + m_index.lineCount(record);
}

qint64 RecordReader::recordStart(RecordRow record) const
{
    return m_lines.index().lineStart(m_index.firstLine(record).value());
}

qint64 RecordReader::recordEnd(RecordRow record) const
{
    // The record ends where its last line, lineEnd − 1, ends.
    return m_lines.index().lineEnd(lineEnd(record).value() - 1);
}

qint64 RecordReader::byteCount(RecordRow first, int count) const
{
    // No records means no bytes, without touching the index.
    if (count <= 0)
        return 0;
    const LogLine firstLine = m_index.firstLine(first);
    return m_lines.byteCount(firstLine.value(), lineEnd(first + (count - 1)) - firstLine);
}

RecordReader::Status RecordReader::read(RecordRow first, int count, Records &records) const
{
    Q_ASSERT(first.value() >= 0 && count >= 0 && first.value() + count <= recordCount());
    records.first = first;
    records.starts.clear();
    // starts gets count + 1 entries, so record i always has a start and an end.
    records.starts.reserve(size_t(count) + 1);
    records.starts.push_back(0);
    // An empty read leaves starts as {0}, so count() is 0.
    if (count <= 0) {
        records.bytes.resize(0);
        return Status::Ok;
    }
    const LogLine firstLine = m_index.firstLine(first);
    const int lineCount = lineEnd(first + (count - 1)) - firstLine;
    // The bytes as they lie, without LineReader::readBytes()'s check of their lines: every line
    // gets checkLine()'s whole check below.
    if (m_lines.readRaw(firstLine.value(), lineCount, records.bytes) != Status::Ok)
        return Status::Stale;
    const LineIndex &lines = m_lines.index();
    const qint64 start = lines.lineStart(firstLine.value());
    // Each line starts where the one before ends: one look-up in the index per line.
    qint64 lineStart = start;
    for (RecordRow record = first; record < first + count; ++record) {
        const LogLine end = lineEnd(record);
        for (LogLine line = m_index.firstLine(record); line < end; ++line) {
            const qint64 lineEnd = lines.lineEnd(line.value());
            if (m_lines.checkLine(line.value(), records.bytes.constData() + (lineStart - start),
                                  lineEnd - lineStart) != Status::Ok)
                return Status::Stale;
            lineStart = lineEnd;
        }
        // starts are offsets into records.bytes, relative to the batch's first byte.
        records.starts.push_back(int(lineStart - start));
    }
    return Status::Ok;
}

void RecordReader::decode(const Records &records, int i, QString &text) const
{
    // decodeInto only grows the buffer, so text is cut back to what was written.
    text.resize(decodeInto(records, i, text));
}

int RecordReader::decodeInto(const Records &records, int i, QString &buffer) const
{
    Q_ASSERT(i >= 0 && i < records.count());
    const RecordRow record = records.first + i;
    const LogLine first = m_index.firstLine(record);
    const LogLine last = first + (m_index.lineCount(record) - 1);
    const int start = records.starts[size_t(i)];
    const int end = records.starts[size_t(i) + 1];
    // A byte never gives more than one code unit; a line kept with its terminator, or joined to
    // the next with a newline, gains one.
    const int longest = end - start + (last - first) + 1;
    if (buffer.size() < longest)
        buffer.resize(longest);
    auto *const out = reinterpret_cast<char16_t *>(buffer.data());
    qint64 written = 0;
    const LineIndex &lines = m_lines.index();
    qint64 at = start;
    for (LogLine line = first; line <= last; ++line) {
        // With terminators stripped, the record's lines are joined with a newline.
        if (line != first && m_lines.terminators() == LineReader::Terminators::Stripped)
            out[written++] = u'\n';
        // The last line ends where the record does, which spares a look-up for a record of one.
        const qint64 length =
            line == last ? end - at : lines.lineEnd(line.value()) - lines.lineStart(line.value());
        written +=
            m_lines.decodeLine(line.value(), records.bytes.constData() + at, length, out + written);
        at += length;
    }
    return int(written);
}

RecordReader::Status RecordReader::readBytes(RecordRow first, int count, QByteArray &bytes) const
{
    const LogLine firstLine = count > 0 ? m_index.firstLine(first) : LogLine(0);
    const int lineCount = count > 0 ? lineEnd(first + (count - 1)) - firstLine : 0;
    return m_lines.readBytes(firstLine.value(), lineCount, bytes);
}
