// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/fileindexer.h"
#include "lines/linecache.h"
#include "lines/lineprovider.h"

/**
 * What the line sources share once their lines are indexed: the LineCache that line(),
 * lineCount() and reader() answer from, and the announcements of each change in the order
 * LineProvider promises. A subclass finds the lines (a FileIndexer, the standard input reader)
 * and hands each new index over through clearLines(), growLines() or takeIndexReport().
 *
 * A line whose bytes turned out changed under the read asks the subclass, once until the lines
 * are cleared, to read its bytes again (rereadLines()).
 *
 * Lives on the GUI thread, as its subclasses do.
 */
class IndexedLineProvider : public LineProvider
{
    Q_OBJECT
public:
    ~IndexedLineProvider() override;

    QStringRef line(int index) const final;
    int lineCount() const final;
    LineReader reader() const final;

protected:
    explicit IndexedLineProvider(QObject *parent = nullptr);

    // A line read found its bytes changed: they count as replaced and are to be read again.
    // Called from line(), so const like it. Bytes that never change (standard input's) need
    // nothing.
    virtual void rereadLines() const {}
    // Drops every line, announced as a replacement.
    void clearLines();
    // Takes the lines of reader, which grew from the current ones: announces a changed
    // unfinished last line, then the appended lines.
    void growLines(const LineReader &reader);
    // Takes what a FileIndexer found in the bytes of fileName: all lines replaced, the overlong
    // lines and read errors (logged), the lines grown.
    void takeIndexReport(const FileIndexer::Report &report, const QString &fileName);

private:
    mutable LineCache m_cache;
    mutable bool m_rereadAsked = false;
};
