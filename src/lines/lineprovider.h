// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"

#include <QObject>
#include <QStringRef>

/**
 * An indexed list of complete text lines that grows at its end or is replaced as a whole.
 *
 * Lines are numbered 0 … lineCount() − 1. A source keeps where its lines lie and decodes the
 * lines asked for on demand into a bounded cache: line() returns a view into that cache, valid
 * until the next call of line() on the same source or its next change, so callers parse or copy
 * it at once and never hold two at a time. A line that turns out changed under the read (the
 * file was cut short) comes back empty; the source then reads its file again and announces it.
 *
 * reader() is the way to lines from other threads: a snapshot of the lines announced so far
 * with its own way to the bytes (see LineReader), which may be copied to any thread.
 *
 * Every change is announced with lineCountChanged(newCount, oldCount): newCount > oldCount means
 * lines oldCount … newCount − 1 were appended and every earlier line is unchanged; any other pair
 * (equal counts included, even 0 and 0) means the content was replaced as a whole.
 * While a long read runs, readProgressChanged(done, total) tells how far it got (in bytes), and
 * done == total when it ended; (0, 0) when it was given up.
 */
class LineProvider : public QObject
{
    Q_OBJECT
public:
    explicit LineProvider(QObject *parent = nullptr);
    ~LineProvider() override;

    // The text of line index (0-based), without its newline for file sources.
    virtual QStringRef line(int index) const = 0;
    virtual int lineCount() const = 0;
    virtual LineReader reader() const = 0;

Q_SIGNALS:
    void lineCountChanged(int newCount, int oldCount);
    void readProgressChanged(qint64 done, qint64 total);
};
