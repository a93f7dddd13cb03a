// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/recordview.h"

RecordView::RecordView(const RecordReader &reader, const RecordReader::Records &records, int i,
                       QString &text)
    : m_reader(reader)
    , m_records(records)
    , m_i(i)
    , m_text(text)
{
    // bytes() reads starts[i + 1], so starts must hold count + 1 entries for the last record to
    // have an end.
    Q_ASSERT(i >= 0 && i < records.count());
}

std::string_view RecordView::bytes() const
{
    // A record's bytes run from its start to the next one's. With starts 0, 5, 12, record 1 is the
    // seven bytes 5 … 11.
    const int start = m_records.starts[size_t(m_i)];
    return std::string_view(m_records.bytes.constData() + start,
                            size_t(m_records.starts[size_t(m_i) + 1] - start));
}

QStringView RecordView::text() const
{
    // The text is decoded only on the first call; later calls reuse the shared buffer up to
    // m_length.
    if (!m_decoded) {
        m_length = m_reader.decodeInto(m_records, m_i, m_text);
        m_decoded = true;
    }
    return QStringView(m_text.constData(), m_length);
}
