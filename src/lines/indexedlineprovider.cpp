// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/indexedlineprovider.h"

#include <QDebug>

IndexedLineProvider::IndexedLineProvider(QObject *parent)
    : LineProvider(parent)
{}

IndexedLineProvider::~IndexedLineProvider() = default;

QStringRef IndexedLineProvider::line(int index) const
{
    Q_ASSERT(index >= 0 && index < lineCount());
    // Without asserts, an index out of range gives an empty reference instead of reaching outside
    // the reader's lines.
    if (index < 0 || index >= lineCount())
        return {};
    bool stale = false;
    const QStringRef text = m_cache.line(index, &stale);
    // m_rereadAsked lets a run of stale lines ask the subclass only once; clearLines() resets it,
    // so after a replacement the next stale line asks again.
    if (stale && !m_rereadAsked) {
        m_rereadAsked = true;
        rereadLines();
    }
    return text;
}

int IndexedLineProvider::lineCount() const
{
    return m_cache.reader().lineCount();
}

LineReader IndexedLineProvider::reader() const
{
    return m_cache.reader();
}

void IndexedLineProvider::clearLines()
{
    // Taken before the reader is dropped, so the announcement carries the row count that went
    // away.
    const int old = lineCount();
    m_rereadAsked = false;
    setCaughtUp(false);
    m_cache.setReader(LineReader(), false);
    Q_EMIT lineCountChanged(0, old);
}

void IndexedLineProvider::growLines(const LineReader &reader)
{
    const int old = lineCount();
    // An unfinished last line taken before may have grown or been completed.
    if (m_cache.grow(reader))
        Q_EMIT lastLineChanged(old - 1);
    // The change to the old last line is announced before the new count; a reader with no more
    // lines announces no count.
    if (lineCount() > old)
        Q_EMIT lineCountChanged(lineCount(), old);
}

void IndexedLineProvider::takeIndexReport(const FileIndexer::Report &report,
                                          const QString &fileName)
{
    // A replacement empties the lines and announces it before the report's lines grow from
    // nothing, so old and new rows never mix.
    if (report.replaced)
        clearLines();
    for (int i = 0; i < report.cutLines; ++i)
        qWarning() << "Splitting an overlong line in" << fileName;
    if (report.tooManyLines)
        qWarning() << "Too many lines, not reading further in" << fileName;
    if (!report.readError.isEmpty())
        qWarning() << "Failed to read" << fileName << ":" << report.readError;
    growLines(report.reader);
}
