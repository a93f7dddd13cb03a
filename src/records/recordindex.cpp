// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/recordindex.h"

#include <QtGlobal>

RecordIndex RecordIndex::linePerRecord(int lineCount)
{
    Q_ASSERT(lineCount >= 0);
    // The count alone is the index, since every line is a record.
    return RecordIndex(lineCount);
}

int RecordIndex::lineCount(RecordRow record) const
{
    // Each record is one line, so the record is only range-checked.
    Q_ASSERT(record.value() >= 0 && record.value() < recordCount());
    Q_UNUSED(record)
    return 1;
}
