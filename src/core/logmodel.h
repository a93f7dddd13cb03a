// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/searchable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class LineProvider;
class LogFormat;

// One column of a parsed line: the captured text, control characters made visible, and the
// colours of the cell-scope highlights that apply to it (invalid = none).
struct ParsedCell
{
    QString text;
    QColor background;
    QColor foreground;
};

// A line parsed with a format: the colours of its row-scope highlights (invalid = none) and one
// cell per column, or no cells when the parser did not match the line.
struct ParsedLine
{
    QColor background;
    QColor foreground;
    QVector<ParsedCell> cells;
};

/**
 * The log table: one row per line of a line source, one column per capturing group of the
 * current format's parser, coloured by the format's highlights.
 *
 * Lines are parsed when their row is first asked for (by a view, the filter proxy or a search)
 * and cached per row until the next reset. Appended lines become inserted rows; any other
 * change of the source, setLogFormat() and every changed() of the format reset the model.
 * Created by the main controller for each opened log; the line source and the format are not
 * owned and outlive the model.
 */
class LogModel
    : public QAbstractTableModel
    , public Searchable
{
    Q_OBJECT
public:
    LogModel(LineProvider *lineProvider, LogFormat *logFormat, QObject *parent = nullptr);
    ~LogModel() override;

    LogFormat *logFormat() const { return m_logFormat; }
    // Parses, colours and titles everything by logFormat from now on; always resets the model.
    void setLogFormat(LogFormat *logFormat);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The cached parse of row, parsed on first use. A row outside the table gives an empty line
    // (no colours, no cells). The reference is valid until the next parse or reset.
    const ParsedLine &parsedLine(int row) const;

    int lineCount() const override;
    // Whether the row has a cell at the condition's column whose display text matches.
    bool lineMatches(int row, const Condition *condition) const override;

private:
    void onLineCountChanged(int newCount, int oldCount);
    void onLogFormatChanged();
    void updateColumns();
    bool hasLine(int row) const;
    ParsedLine parseLine(const QStringRef &line) const;
    void applyHighlights(ParsedLine &parsed, int column) const;

    LineProvider *m_lineProvider;
    LogFormat *m_logFormat = nullptr;
    QStringList m_columns;
    mutable QHash<int, ParsedLine> m_cache;
    // The rows the views have been told about. The source changes before it announces the
    // change, so its own count cannot serve while the insertion or reset is being announced.
    int m_rowCount = 0;
};
