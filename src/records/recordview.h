// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordreader.h"

#include <QString>
#include <QStringView>

#include <string_view>

/**
 * One record as a test of it (a RecordPredicate's Tester) sees it: its number, its bytes as the
 * log holds them, and its text, decoded from the bytes the first time it is asked for and kept
 * for the view's life, so that the testers of one predicate decode a record once between them.
 *
 * A view points into a batch of records read by a RecordReader and into a text buffer that its
 * maker owns and reuses from record to record (no allocation per record); all three outlive the
 * view, which lives for the test of one record on one thread. Fields and a time parsed from the
 * record will be reached from here too, parsed when first asked for like the text.
 */
class RecordView
{
public:
    // Record first + i of records, read by reader; its text is decoded into text.
    RecordView(const RecordReader &reader, const RecordReader::Records &records, int i,
               QString &text);
    RecordView(const RecordView &) = delete;
    RecordView &operator=(const RecordView &) = delete;

    RecordRow record() const { return m_records.first + m_i; }
    // The record's bytes, its line ends included.
    std::string_view bytes() const;
    // The record's text as its reader decodes it (see RecordReader::decode()).
    QStringView text() const;

private:
    const RecordReader &m_reader;
    const RecordReader::Records &m_records;
    const int m_i;
    QString &m_text;
    mutable bool m_decoded = false;
    mutable int m_length = 0;
};
