// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"
#include "records/recordindex.h"

#include <QByteArray>
#include <QString>

#include <vector>

/**
 * Reads the records of a log on demand: a snapshot of its lines (LineReader) together with where
 * its records start among them (RecordIndex). Like a LineReader, copies are cheap and
 * independent and every function is safe on any thread; a read of a log that changed under the
 * reader fails as Stale.
 *
 * Records are read in batches as the bytes the log holds, one read per batch, and their text is
 * decoded only when asked for (decode()), so that a test that can decide on bytes costs no
 * decoding. The text of a record is exactly what its LineReader gives for its lines.
 */
class RecordReader
{
public:
    using Status = LineReader::Status;
    // Records read together: record first + i is bytes[starts[i]] … bytes[starts[i + 1] − 1], its
    // line ends included.
    struct Records
    {
        RecordRow first;
        QByteArray bytes;
        std::vector<int> starts;

        int count() const { return int(starts.size()) - 1; }
    };

    RecordReader();
    RecordReader(LineReader lines, RecordIndex index);
    // The reader of lines, each a record.
    static RecordReader linePerRecord(LineReader lines);

    int recordCount() const { return m_index.recordCount(); }
    const LineReader &lines() const { return m_lines; }
    const RecordIndex &index() const { return m_index; }

    // Where record (0 … recordCount() − 1) starts in the log's bytes, and where it ends, its line
    // ends included.
    qint64 recordStart(RecordRow record) const;
    qint64 recordEnd(RecordRow record) const;
    // The bytes that read(first, count, …) reads.
    qint64 byteCount(RecordRow first, int count) const;
    // Reads count records from first (all within recordCount()) into records, reusing its memory;
    // checks that their bytes are still the lines indexed.
    Status read(RecordRow first, int count, Records &records) const;
    // The text of record first + i of records into text, reusing its memory.
    void decode(const Records &records, int i, QString &text) const;
    // As decode(), into the start of buffer, which only grows, so that decoding record after
    // record into one buffer costs no allocation; returns the code units written.
    int decodeInto(const Records &records, int i, QString &buffer) const;
    // The bytes of count records from first exactly as the log holds them (see
    // LineReader::readBytes()).
    Status readBytes(RecordRow first, int count, QByteArray &bytes) const;

private:
    LogLine lineEnd(RecordRow record) const;

    LineReader m_lines;
    RecordIndex m_index;
};
