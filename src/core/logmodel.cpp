// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/logmodel.h"

#include "formats/condition.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "records/recordsource.h"
#include "scan/ansitext.h"
#include "scan/conditionmatcher.h"
#include "scan/pcrepattern.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bitset>
#include <new>

// One block of heap memory with the cells of its rows behind it (the chunk's alignment suits
// them), so that the sanitizers see an access past them.
struct LogModel::CacheChunk
{
    static CacheChunk *create(int columns)
    {
        void *const memory = ::operator new(sizeof(CacheChunk) + cellsBytes(columns));
        auto *chunk = new (memory) CacheChunk;
        chunk->cells = reinterpret_cast<ParsedCell *>(chunk + 1);
        return chunk;
    }
    static void destroy(CacheChunk *chunk)
    {
        chunk->~CacheChunk();
        ::operator delete(chunk);
    }
    static size_t cellsBytes(int columns)
    {
        return sizeof(ParsedCell) * CacheChunkRows * size_t(columns);
    }
    size_t bytes(int columns) const
    {
        return sizeof(CacheChunk) + cellsBytes(columns) +
               (cellColors ? 2 * cellsBytes(columns) / sizeof(ParsedCell) * sizeof(quint32) : 0);
    }

    std::bitset<CacheChunkRows> parsed;
    std::array<ParsedLine, CacheChunkRows> lines;
    ParsedCell *cells = nullptr; // CacheChunkRows × the columns
    // Two per cell, made when the first cell colour is set; a row's are valid once it points at
    // them.
    std::unique_ptr<quint32[]> cellColors;
    size_t index = 0; // in the model's m_cache
    CacheChunk *newer = nullptr;
    CacheChunk *older = nullptr;
};

LogModel::LogModel(RecordSource *recordSource, LogFormat *logFormat, QObject *parent)
    : QAbstractTableModel(parent)
    , m_recordSource(recordSource)
    , m_rowCount(recordSource->recordCount())
{
    setLogFormat(logFormat);
    connect(m_recordSource, &RecordSource::recordCountChanged, this, &LogModel::onLineCountChanged);
    connect(m_recordSource, &RecordSource::lastRecordChanged, this, &LogModel::onLastLineChanged);
}

LogModel::~LogModel()
{
    clearCache();
}

void LogModel::setLogFormat(LogFormat *logFormat)
{
    beginResetModel();
    if (m_logFormat) {
        disconnect(m_logFormat, nullptr, this, nullptr);
    }
    m_logFormat = logFormat;
    connect(m_logFormat, &LogFormat::changed, this, &LogModel::onLogFormatChanged);
    updateColumns();
    m_rowCount = m_recordSource->recordCount();
    endResetModel();
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int LogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    // Views ask for many roles per cell; only these three have values, so the others parse nothing.
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::ForegroundRole) {
        return {};
    }
    if (!hasLine(index.row()) || index.column() < 0 || index.column() >= m_columns.size()) {
        return {};
    }
    const ParsedLine &parsed = parsedLine(index.row());
    if (!parsed.cells) {
        // The parser did not match: the whole line goes into the last column, without colours,
        // shown as every cell is.
        if (role == Qt::DisplayRole && index.column() == m_columns.size() - 1) {
            return LineParser::visibleText(m_recordSource->record(RecordRow(index.row())));
        }
        return {};
    }
    const int column = index.column();
    const ParsedCell &cell = parsed.cells[column];
    const quint32 *const cellColors = parsed.cellColors ? parsed.cellColors + 2 * column : nullptr;
    switch (role) {
    case Qt::DisplayRole: {
        const QStringView text = LineParser::cellText(
            parsed.escapes ? withoutEscapes(index.row())
                           : QStringView(m_recordSource->record(RecordRow(index.row()))),
            cell);
        return LineParser::visibleText(text);
    }
    case Qt::BackgroundRole: {
        const quint32 background = cellColors && cellColors[0] ? cellColors[0] : parsed.background;
        return background ? QVariant(m_colors.at(int(background))) : QVariant();
    }
    case Qt::ForegroundRole: {
        const quint32 foreground = cellColors && cellColors[1] ? cellColors[1] : parsed.foreground;
        return foreground ? QVariant(m_colors.at(int(foreground))) : QVariant();
    }
    }
    return {};
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size()) {
        return {};
    }
    return m_columns.at(section);
}

const ParsedLine &LogModel::parsedLine(int row) const
{
    static const ParsedLine noLine;
    if (!hasLine(row)) {
        return noLine;
    }
    const size_t chunkIndex = size_t(row) / CacheChunkRows;
    const size_t rowInChunk = size_t(row) % CacheChunkRows;
    CacheChunk *const chunk = cacheChunk(chunkIndex);
    if (!chunk->parsed.test(rowInChunk)) {
        parseLine(m_recordSource->record(RecordRow(row)), *chunk, int(rowInChunk));
        chunk->parsed.set(rowInChunk);
    }
    return chunk->lines[rowInChunk];
}

QColor LogModel::color(quint32 index) const
{
    return index < quint32(m_colors.size()) ? m_colors.at(int(index)) : QColor();
}

RecordReader LogModel::recordReader() const
{
    return m_recordSource->reader();
}

void LogModel::onLineCountChanged(int newCount, int oldCount)
{
    const int count = m_recordSource->recordCount();
    if (newCount > oldCount && oldCount == m_rowCount && newCount == count) {
        // Appended lines: earlier rows and their cache entries stay valid.
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        m_rowCount = newCount;
        endInsertRows();
        return;
    }
    // Replaced content, or an announcement that does not continue from the rows the views know:
    // start over from what the source holds now.
    beginResetModel();
    ++m_contentVersion;
    clearCache();
    m_rowCount = count;
    endResetModel();
}

// The unfinished last line has more text: parsed again when asked for, and repainted.
void LogModel::onLastLineChanged(RecordRow record)
{
    const int row = record.value();
    if (row < 0 || row >= m_rowCount) {
        return;
    }
    if (row == m_withoutEscapesRow) {
        m_withoutEscapesRow = -1;
    }
    const size_t chunkIndex = size_t(row) / CacheChunkRows;
    if (chunkIndex < m_cache.size() && m_cache[chunkIndex]) {
        m_cache[chunkIndex]->parsed.reset(size_t(row) % CacheChunkRows);
    }
    if (!m_columns.isEmpty()) {
        Q_EMIT dataChanged(index(row, 0), index(row, m_columns.size() - 1));
    }
}

void LogModel::onLogFormatChanged()
{
    beginResetModel();
    updateColumns();
    endResetModel();
}

void LogModel::updateColumns()
{
    const QRegularExpression &parser = m_logFormat->parser();
    // An invalid parser matches no line, and every line is shown whole in one column, as lines
    // a valid parser does not match are, until the parser is valid again.
    m_columns =
        parser.isValid() ? parser.namedCaptureGroups().mid(1) : QStringList{QStringLiteral("line")};
    m_parser =
        std::make_unique<LineParser>(std::make_shared<const PcrePattern>(parser), m_columns.size());
    m_highlightMatchers.clear();
    for (const auto &highlight : m_logFormat->highlights()) {
        const Condition *condition = highlight->condition();
        m_highlightMatchers.push_back(condition ? std::make_unique<ConditionMatcher>(*condition)
                                                : nullptr);
    }
    clearCache();
}

// The chunk for the rows of chunkIndex, made (or taken from the least recently used rows) when
// the cache has none; it becomes the most recently used.
LogModel::CacheChunk *LogModel::cacheChunk(size_t chunkIndex) const
{
    if (chunkIndex >= m_cache.size()) {
        m_cache.resize(size_t(m_rowCount - 1) / CacheChunkRows + 1);
    }
    CacheChunk *chunk = m_cache[chunkIndex];
    if (chunk) {
        touch(chunk);
        return chunk;
    }
    const int columns = m_columns.size();
    if (m_oldest && m_cacheBytes + m_oldest->bytes(columns) > cacheBudgetBytes) {
        // Full: the least recently used chunk is emptied and serves again.
        chunk = m_oldest;
        unlink(chunk);
        m_cache[chunk->index] = nullptr;
        chunk->parsed.reset();
    } else {
        chunk = CacheChunk::create(columns);
        m_cacheBytes += chunk->bytes(columns);
    }
    chunk->index = chunkIndex;
    m_cache[chunkIndex] = chunk;
    touch(chunk);
    return chunk;
}

void LogModel::touch(CacheChunk *chunk) const
{
    if (chunk == m_newest) {
        return;
    }
    unlink(chunk);
    chunk->older = m_newest;
    if (m_newest) {
        m_newest->newer = chunk;
    }
    m_newest = chunk;
    if (!m_oldest) {
        m_oldest = chunk;
    }
}

void LogModel::unlink(CacheChunk *chunk) const
{
    if (chunk->newer) {
        chunk->newer->older = chunk->older;
    } else if (m_newest == chunk) {
        m_newest = chunk->older;
    }
    if (chunk->older) {
        chunk->older->newer = chunk->newer;
    } else if (m_oldest == chunk) {
        m_oldest = chunk->newer;
    }
    chunk->newer = nullptr;
    chunk->older = nullptr;
}

// The text of a row that has escape sequences, without them. A view asks for the cells of a row
// one after the other: the row's text is made once for all of them, not once per cell, which
// counts on a line of megabytes.
QStringView LogModel::withoutEscapes(int row) const
{
    if (row != m_withoutEscapesRow) {
        AnsiText::strip(m_recordSource->record(RecordRow(row)), m_withoutEscapes);
        m_withoutEscapesRow = row;
    }
    return m_withoutEscapes;
}

void LogModel::clearCache()
{
    m_withoutEscapesRow = -1;
    m_withoutEscapes.clear();
    for (CacheChunk *chunk = m_newest; chunk;) {
        CacheChunk *const older = chunk->older;
        CacheChunk::destroy(chunk);
        chunk = older;
    }
    m_newest = nullptr;
    m_oldest = nullptr;
    m_cacheBytes = 0;
    m_cache.clear();
    m_colors = {QColor()};
}

bool LogModel::hasLine(int row) const
{
    // Both bounds: between a change of the source and its announcement the two may differ.
    return row >= 0 && row < m_rowCount && row < m_recordSource->recordCount();
}

void LogModel::parseLine(const QStringRef &line, CacheChunk &chunk, int rowInChunk) const
{
    chunk.lines[rowInChunk] = ParsedLine();
    ParsedCell *const cells = chunk.cells + size_t(rowInChunk) * size_t(m_columns.size());
    if (!m_parser->parse(line, cells)) {
        return;
    }
    ParsedLine &parsed = chunk.lines[rowInChunk];
    parsed.cells = cells;
    parsed.escapes = m_parser->lastHadEscapes();
    if (!m_logFormat->highlights().empty()) {
        applyHighlights(chunk, rowInChunk, m_parser->lastText());
    }
    if (parsed.escapes) {
        applyEscapeColors(chunk, rowInChunk);
    }
}

// Column by column, each highlight in list order, as the table shows the cells. text: the line as
// the parser saw it.
void LogModel::applyHighlights(CacheChunk &chunk, int rowInChunk, QStringView text) const
{
    ParsedLine &parsed = chunk.lines[rowInChunk];
    const auto &highlights = m_logFormat->highlights();
    const bool hadControlCharacters = m_parser->lastHadControlCharacters();
    for (int column = 0; column < m_columns.size(); ++column) {
        const ParsedCell &cell = parsed.cells[column];
        for (size_t i = 0; i < highlights.size() && i < m_highlightMatchers.size(); ++i) {
            ConditionMatcher *const matcher = m_highlightMatchers[i].get();
            if (!matcher || matcher->column() != column ||
                !LineParser::cellMatches(text, cell, *matcher, hadControlCharacters)) {
                continue;
            }
            const Highlight &highlight = *highlights[i];
            // An automatic colour is picked by the tested cell's text, also for a whole row; an
            // absent colour clears what an earlier highlight set for the same target.
            const OptionalColor bgColor = highlight.bgColor();
            const OptionalColor fgColor = highlight.fgColor();
            QString cellText;
            if (bgColor || fgColor) {
                const QStringView shown = LineParser::cellText(text, cell);
                cellText = hadControlCharacters ? LineParser::visibleText(shown) : shown.toString();
            }
            const quint32 background = bgColor ? colorIndex(bgColor->toColor(cellText)) : 0;
            const quint32 foreground = fgColor ? colorIndex(fgColor->toColor(cellText)) : 0;
            if (highlight.scope() == HighlightScope::Row) {
                parsed.background = background;
                parsed.foreground = foreground;
            } else {
                quint32 *const colors = cellColors(chunk, rowInChunk);
                colors[2 * column] = background;
                colors[2 * column + 1] = foreground;
            }
        }
    }
}

// The text colours of the escape sequences, for the cells that no highlight colours: a highlight's
// colours (a background too) come with a text colour chosen for them, or picked to be read on them.
void LogModel::applyEscapeColors(CacheChunk &chunk, int rowInChunk) const
{
    ParsedLine &parsed = chunk.lines[rowInChunk];
    if (parsed.background || parsed.foreground) {
        return;
    }
    for (int column = 0; column < m_columns.size(); ++column) {
        const QRgb color = m_parser->lastColorAt(parsed.cells[column]);
        if (!color || (parsed.cellColors &&
                       (parsed.cellColors[2 * column] || parsed.cellColors[2 * column + 1]))) {
            continue;
        }
        cellColors(chunk, rowInChunk)[2 * column + 1] = colorIndex(QColor::fromRgb(color));
    }
}

// The cell colours of a row, made (none set) on the first colour of a row.
quint32 *LogModel::cellColors(CacheChunk &chunk, int rowInChunk) const
{
    ParsedLine &parsed = chunk.lines[rowInChunk];
    const size_t colorsPerRow = 2 * size_t(m_columns.size());
    if (!chunk.cellColors) {
        chunk.cellColors = std::make_unique<quint32[]>(CacheChunkRows * colorsPerRow);
        m_cacheBytes += sizeof(quint32) * CacheChunkRows * colorsPerRow;
    }
    quint32 *const colors = chunk.cellColors.get() + size_t(rowInChunk) * colorsPerRow;
    if (!parsed.cellColors) {
        std::fill_n(colors, colorsPerRow, 0);
        parsed.cellColors = colors;
    }
    return colors;
}

quint32 LogModel::colorIndex(const QColor &color) const
{
    if (!color.isValid()) {
        return 0;
    }
    // A format gives few distinct colours (its fixed ones and the automatic palette).
    const int index = m_colors.indexOf(color, 1);
    if (index > 0) {
        return quint32(index);
    }
    m_colors.append(color);
    return quint32(m_colors.size() - 1);
}
