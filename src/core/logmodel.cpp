// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/logmodel.h"

#include "formats/condition.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "lines/lineprovider.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <algorithm>

namespace
{

// Makes control characters visible in a cell: a carriage return becomes ↵, every other character
// below U+0020 except the tab becomes the replacement character.
void makeControlCharactersVisible(QString &text)
{
    const auto needsReplacing = [](QChar c) { return c.unicode() < 0x20 && c.unicode() != 0x09; };
    if (std::none_of(text.cbegin(), text.cend(), needsReplacing)) {
        return; // the common case: no detach, no copy
    }
    for (QChar &c : text) {
        if (c.unicode() == 0x0D) {
            c = QChar(0x21B5);
        } else if (needsReplacing(c)) {
            c = QChar::ReplacementCharacter;
        }
    }
}

} // namespace

LogModel::LogModel(LineProvider *lineProvider, LogFormat *logFormat, QObject *parent)
    : QAbstractTableModel(parent)
    , m_lineProvider(lineProvider)
    , m_rowCount(lineProvider->lineCount())
{
    setLogFormat(logFormat);
    connect(m_lineProvider, &LineProvider::lineCountChanged, this, &LogModel::onLineCountChanged);
}

LogModel::~LogModel() = default;

void LogModel::setLogFormat(LogFormat *logFormat)
{
    beginResetModel();
    if (m_logFormat) {
        disconnect(m_logFormat, nullptr, this, nullptr);
    }
    m_logFormat = logFormat;
    connect(m_logFormat, &LogFormat::changed, this, &LogModel::onLogFormatChanged);
    updateColumns();
    m_rowCount = m_lineProvider->lineCount();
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
    if (parsed.cells.isEmpty()) {
        // The parser did not match: the raw line goes into the last column, without colours.
        if (role == Qt::DisplayRole && index.column() == m_columns.size() - 1) {
            return m_lineProvider->line(index.row()).toString();
        }
        return {};
    }
    const ParsedCell &cell = parsed.cells.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::BackgroundRole:
        if (cell.background.isValid()) {
            return cell.background;
        }
        return parsed.background.isValid() ? QVariant(parsed.background) : QVariant();
    case Qt::ForegroundRole:
        if (cell.foreground.isValid()) {
            return cell.foreground;
        }
        return parsed.foreground.isValid() ? QVariant(parsed.foreground) : QVariant();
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
    auto it = m_cache.find(row);
    if (it == m_cache.end()) {
        it = m_cache.insert(row, parseLine(m_lineProvider->line(row)));
    }
    return *it;
}

int LogModel::lineCount() const
{
    return m_rowCount;
}

bool LogModel::lineMatches(int row, const Condition *condition) const
{
    if (!condition) {
        return false;
    }
    const ParsedLine &parsed = parsedLine(row);
    const int column = condition->column();
    return column >= 0 && column < parsed.cells.size() &&
           condition->matches(parsed.cells.at(column).text);
}

void LogModel::onLineCountChanged(int newCount, int oldCount)
{
    const int count = m_lineProvider->lineCount();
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
    m_cache.clear();
    m_rowCount = count;
    endResetModel();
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
    m_columns = parser.isValid() ? parser.namedCaptureGroups().mid(1) : QStringList();
    m_cache.clear();
}

bool LogModel::hasLine(int row) const
{
    // Both bounds: between a change of the source and its announcement the two may differ.
    return row >= 0 && row < m_rowCount && row < m_lineProvider->lineCount();
}

ParsedLine LogModel::parseLine(const QStringRef &line) const
{
    ParsedLine parsed;
    const QRegularExpressionMatch match = m_logFormat->parser().match(line);
    if (!match.hasMatch()) {
        return parsed;
    }
    parsed.cells.resize(m_columns.size());
    for (int column = 0; column < m_columns.size(); ++column) {
        QString &text = parsed.cells[column].text;
        text = match.captured(column + 1);
        makeControlCharactersVisible(text);
        applyHighlights(parsed, column);
    }
    return parsed;
}

void LogModel::applyHighlights(ParsedLine &parsed, int column) const
{
    ParsedCell &cell = parsed.cells[column];
    for (const auto &highlight : m_logFormat->highlights()) {
        const Condition *condition = highlight->condition();
        if (!condition || condition->column() != column || !condition->matches(cell.text)) {
            continue;
        }
        // An automatic colour is picked by the tested cell's text, also for a whole row; an
        // absent colour clears what an earlier highlight set for the same target.
        const OptionalColor bgColor = highlight->bgColor();
        const OptionalColor fgColor = highlight->fgColor();
        const QColor background = bgColor ? bgColor->toColor(cell.text) : QColor();
        const QColor foreground = fgColor ? fgColor->toColor(cell.text) : QColor();
        if (highlight->scope() == HighlightScope::Row) {
            parsed.background = background;
            parsed.foreground = foreground;
        } else {
            cell.background = background;
            cell.foreground = foreground;
        }
    }
}
