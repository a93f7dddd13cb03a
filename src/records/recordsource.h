// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/lineprovider.h"
#include "records/recordreader.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringRef>

/**
 * The records of a log as the table shows them, one per row: an indexed list that grows at its
 * end or is replaced as a whole, made from the lines of a LineProvider. Today every line is a
 * record.
 *
 * Its contract is its line source's, in records: recordCountChanged(newCount, oldCount) announces
 * records appended when newCount > oldCount and a content replaced as a whole otherwise; the
 * unfinished last record changes in place (lastRecordChanged()) before the records appended
 * after it are announced; progress, problem, warning and caught up are the line source's. record()
 * returns a view valid until the next call of record() or the next change, like
 * LineProvider::line(); reader() is the way to records from other threads.
 *
 * It does not own its line source: whoever opens the log keeps the line source for what only
 * lines have (the members of a joined log, a format guessed from the first lines) and makes the
 * record source over it, which must go before the line source does. Lives on the GUI thread;
 * signals from its line source's signals.
 */
class RecordSource : public QObject
{
    Q_OBJECT
public:
    using Problem = LineProvider::Problem;

    explicit RecordSource(LineProvider *lines, QObject *parent = nullptr);
    ~RecordSource() override;

    int recordCount() const { return m_lines->lineCount(); }
    // The text of record (0 … recordCount() − 1), without its newline for file sources.
    QStringRef record(RecordRow record) const { return m_lines->line(record.value()); }
    RecordReader reader() const;

    Problem problem() const { return m_lines->problem(); }
    QString problemDetail() const { return m_lines->problemDetail(); }
    bool isCaughtUp() const { return m_lines->isCaughtUp(); }

Q_SIGNALS:
    void recordCountChanged(int newCount, int oldCount);
    // The unfinished last record, record, now has more text or its end; announced before the
    // records appended after it.
    void lastRecordChanged(RecordRow record);
    void readProgressChanged(qint64 done, qint64 total);
    void problemChanged();
    // A message for the user, in the user's language.
    void warning(const QString &message);
    void caughtUp();

private:
    LineProvider *m_lines;
};

Q_DECLARE_METATYPE(RecordRow)
