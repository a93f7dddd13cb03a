// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/recordsource.h"

// Each line-source signal is forwarded under its record name. A record is one line, so counts and
// row numbers pass through unchanged.
RecordSource::RecordSource(LineProvider *lines, QObject *parent)
    : QObject(parent)
    , m_lines(lines)
{
    connect(m_lines, &LineProvider::lineCountChanged, this, &RecordSource::recordCountChanged);
    connect(m_lines, &LineProvider::lastLineChanged, this,
            [this](int line) { Q_EMIT lastRecordChanged(RecordRow(line)); });
    connect(m_lines, &LineProvider::readProgressChanged, this, &RecordSource::readProgressChanged);
    connect(m_lines, &LineProvider::problemChanged, this, &RecordSource::problemChanged);
    connect(m_lines, &LineProvider::warning, this, &RecordSource::warning);
    connect(m_lines, &LineProvider::caughtUp, this, &RecordSource::caughtUp);
}

RecordSource::~RecordSource() = default;

RecordReader RecordSource::reader() const
{
    // The line source's reader is wrapped as one record per line; that wrapper is what other
    // threads read records through.
    return RecordReader::linePerRecord(m_lines->reader());
}
