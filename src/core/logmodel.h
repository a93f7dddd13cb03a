// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/recordreader.h"
#include "scan/lineparser.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <cstddef>
#include <memory>
#include <vector>

class ConditionMatcher;
class RecordSource;
class LogFormat;

// A line parsed with a format, as the model's cache holds it. Colours are indexes into the
// model's colour table (see LogModel::color()), 0 for none.
struct ParsedLine
{
    // One cell per column of the model, kept by the cache; null when the parser did not match.
    const ParsedCell *cells = nullptr;
    // Two colours per cell (background, foreground) from the cell-scope highlights; null when
    // no cell-scope highlight applied to the line.
    const quint32 *cellColors = nullptr;
    // The colours of the row-scope highlights.
    quint32 background = 0;
    quint32 foreground = 0;
    // Whether the line has escape sequences: its cells lie in the line without them.
    bool escapes = false;
};

/**
 * The log table: one row per record of a record source, one column per capturing group of the
 * current format's parser, coloured by the format's highlights. A cell that no highlight colours
 * takes the text colour that the line's ANSI escape sequences set at its first character; the
 * sequences themselves are not shown (see LineParser).
 *
 * Lines are parsed when their row is asked for (by a view, the filter proxy or a search) and
 * cached in chunks of CacheChunkRows rows; the cache is bounded (cacheBudgetBytes), the least
 * recently used chunk goes first, so a pass over a huge log costs no more memory than a small
 * one. Lines are parsed and conditions tested by a LineParser, as the background scans of the
 * filter proxy and the search do, so that both come to the same decisions. Appended lines become
 * inserted rows, an unfinished last line that changes a dataChanged() of its row; any other
 * change of the source, setLogFormat() and every changed() of the format reset the model. Created
 * by the main controller for each opened log; the record source and the format are not owned and
 * outlive the model.
 */
class LogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    LogModel(RecordSource *recordSource, LogFormat *logFormat, QObject *parent = nullptr);
    ~LogModel() override;

    LogFormat *logFormat() const { return m_logFormat; }
    // Parses, colours and titles everything by logFormat from now on; always resets the model.
    void setLogFormat(LogFormat *logFormat);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static constexpr int CacheChunkRows = 256;
    static constexpr std::size_t cacheBudgetBytes = std::size_t(32) << 20;

    // The cached parse of row, parsed when it is not in the cache; it has columnCount() cells when
    // it has any. A row outside the table gives an empty line (no colours, no cells). The line and
    // what it points to stay valid until the next call or reset.
    const ParsedLine &parsedLine(int row) const;
    // The colour that a ParsedLine or ParsedCell colour index stands for; invalid for 0 (none).
    QColor color(quint32 index) const;

    // The records of the source for other threads; its rows beyond rowCount() are not announced
    // yet.
    RecordReader recordReader() const;
    // How often the source's lines were replaced as a whole (read again, emptied): what was
    // derived from them before is void. Appended lines do not count.
    quint64 contentVersion() const { return m_contentVersion; }

private:
    void onLineCountChanged(int newCount, int oldCount);
    void onLastLineChanged(RecordRow record);
    void onLogFormatChanged();
    void updateColumns();
    bool hasLine(int row) const;
    void clearCache();
    struct CacheChunk;
    CacheChunk *cacheChunk(size_t chunkIndex) const;
    void touch(CacheChunk *chunk) const;
    void unlink(CacheChunk *chunk) const;
    void parseLine(const QStringRef &line, CacheChunk &chunk, int rowInChunk) const;
    void applyHighlights(CacheChunk &chunk, int rowInChunk, QStringView text) const;
    void applyEscapeColors(CacheChunk &chunk, int rowInChunk) const;
    quint32 *cellColors(CacheChunk &chunk, int rowInChunk) const;
    quint32 colorIndex(const QColor &color) const;
    QStringView withoutEscapes(int row) const;

    RecordSource *m_recordSource;
    LogFormat *m_logFormat = nullptr;
    QStringList m_columns;
    // The format's parser as it was when the columns were taken from it.
    std::unique_ptr<LineParser> m_parser;
    // Per highlight of the format, its condition made ready for matching; null without one.
    mutable std::vector<std::unique_ptr<ConditionMatcher>> m_highlightMatchers;
    // The parse cache holds a row in a chunk of rows, made when one of its rows is parsed: a view
    // that shows a few rows costs a few chunks. A chunk keeps the cells of its rows in the same
    // block of heap memory, so that a parsed row costs no allocation; once the cache is full, the
    // least recently used chunk is emptied and serves for the new rows.
    mutable std::vector<CacheChunk *> m_cache; // per chunk of rows; null when not cached
    mutable CacheChunk *m_newest = nullptr;    // the chunks from the most to the least recently
    mutable CacheChunk *m_oldest = nullptr;    // used, linked through the chunks
    mutable std::size_t m_cacheBytes = 0;
    // The colours the cached lines use, each once; index 0 is the invalid colour (none). Emptied
    // with the cache.
    mutable QVector<QColor> m_colors;
    // The last row whose text without escape sequences was asked for, and that text; -1 for none.
    // Forgotten with the cache and when the row's unfinished line changes.
    mutable int m_withoutEscapesRow = -1;
    mutable QString m_withoutEscapes;
    // The rows the views have been told about. The source changes before it announces the
    // change, so its own count cannot serve while the insertion or reset is being announced.
    int m_rowCount = 0;
    quint64 m_contentVersion = 0;
};
