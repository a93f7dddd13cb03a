// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/filter.h"
#include "formats/highlight.h"
#include "support/outcome.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <vector>

class QJsonDocument;

// How the filters of a format select lines. The values are also the item indexes of the mode
// combo box; the file stores them by name. A plain enumeration, so both HideMatchingLines and
// FilterMode::HideMatchingLines name a value.
enum FilterMode : int
{
    // Hide a line when at least one filter with a condition matches it.
    HideMatchingLines = 0,
    // Show a line only when at least one filter with a condition matches it.
    ShowMatchingLines = 1,
};

/**
 * How to read one kind of log: a name, the parser (a regular expression whose capturing groups
 * are the table's columns), the column map derived from it, and ordered lists of highlights and
 * filters with a filter mode.
 *
 * Owned by whoever created it (the store, or the controller for its default); it owns its
 * records and they their conditions. Every change ends with changed(); record changes are
 * announced first with the record's row. setName() is the only mutator that emits nothing.
 */
class LogFormat : public QObject
{
    Q_OBJECT
public:
    explicit LogFormat(QObject *parent = nullptr);
    ~LogFormat() override;

    // An unnamed format with the parser "(?<line>.*)" and nothing else.
    static std::unique_ptr<LogFormat> createDefault();
    // Why a format file could not be used; the detail of the outcome holds the system's words.
    enum class FileProblem
    {
        // Not opened, or a read failed.
        Unreadable,
        // Larger than any format file is (the detail is empty).
        TooLarge,
        // Not a JSON document (the detail: the parser's message and where it stopped).
        InvalidJson,
    };
    using FileOutcome = Outcome<FileProblem>;

    // Reads a format file. Never null: a file that cannot be read gives createDefault(), whose
    // fileOutcome() says why, and the reason is logged. The name is the file name less its
    // ".json" extension.
    static std::unique_ptr<LogFormat> fromFile(const QString &path);
    // Builds an unnamed format from a format document, logging what it cannot use.
    static std::unique_ptr<LogFormat> fromJson(const QJsonDocument &document);
    QJsonDocument toJson() const;
    // Replaces the file at path atomically. False, with a warning logged, on failure; the old
    // file then stays as it was.
    bool saveToFile(const QString &path) const;

    QString name() const { return m_name; }
    // The file fromFile() read the format from, and whether it could (else the format is the
    // default): empty and a success for a format made otherwise.
    QString filePath() const { return m_filePath; }
    const FileOutcome &fileOutcome() const { return m_fileOutcome; }
    // Why the file could not be read, in the words of the log; empty for a file read well.
    QString fileError() const;
    // Emits nothing.
    void setName(const QString &name);

    const QRegularExpression &parser() const { return m_parser; }
    // The pattern as last set, valid or not.
    QString parserPattern() const { return m_parser.pattern(); }
    // Compiles the parser, rebuilds the column map and re-parses every highlight and filter
    // condition. Always emits, even for the same pattern: highlightChanged(row) and changed()
    // for each highlight, filterChanged(row) and changed() for each filter, then changed().
    void setParserPattern(const QString &pattern);
    // Column name → column index (capturing group number − 1) for each named group.
    QHash<QString, int> columnMap() const { return m_columnMap; }

    const std::vector<std::unique_ptr<Highlight>> &highlights() const { return m_highlights; }
    // row must be valid.
    Highlight *highlightAt(int row) const;
    // Appends a highlight with no condition; emits highlightAdded(), then changed().
    Highlight *addHighlight();
    // Destroys the highlight at a valid row; emits highlightRemoved(row), then changed().
    void removeHighlight(int row);

    const std::vector<std::unique_ptr<Filter>> &filters() const { return m_filters; }
    // row must be valid.
    Filter *filterAt(int row) const;
    // Appends a filter with no condition; emits filterAdded(), then changed().
    Filter *addFilter();
    // Destroys the filter at a valid row; emits filterRemoved(row), then changed().
    void removeFilter(int row);

    FilterMode filterMode() const { return m_filterMode; }
    // Emits changed() only when the mode changes.
    void setFilterMode(FilterMode mode);

    // The row of a record in its list, found by address without dereferencing it (it may be
    // one that was removed and destroyed); -1 when the format does not hold it.
    int highlightRow(const Highlight *highlight) const;
    int filterRow(const Filter *filter) const;

    // Called by a record after it changed: emits its row's changed signal, then changed().
    void notifyHighlightChanged(Highlight *highlight);
    void notifyFilterChanged(Filter *filter);

Q_SIGNALS:
    void highlightChanged(int row);
    void highlightAdded();
    void highlightRemoved(int row);
    void filterChanged(int row);
    void filterAdded();
    void filterRemoved(int row);
    void changed();

private:
    QString m_name;
    QString m_filePath;
    FileOutcome m_fileOutcome;
    QRegularExpression m_parser;
    QHash<QString, int> m_columnMap;
    std::vector<std::unique_ptr<Highlight>> m_highlights;
    std::vector<std::unique_ptr<Filter>> m_filters;
    FilterMode m_filterMode = HideMatchingLines;
};
