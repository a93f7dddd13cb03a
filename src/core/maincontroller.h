// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/searchresponse.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "support/strongindex.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringRef>

#include <memory>
#include <optional>
#include <vector>

class Config;
class FilterProxyModel;
class FormatDetector;
class LineMarks;
class RecordPredicate;
class LineProvider;
class RecordSource;
class LogFormatStore;
class LogModel;
class MarkKeeper;
class ScanPool;
class Searcher;
class ShownMatchPredicate;

/**
 * The owner of everything that belongs to a window's open log: the line source, the LogModel
 * and the FilterProxyModel over it, the Searcher, the threads that filter and search in the
 * background (a ScanPool), the current log format, the current row (a line of the log, not a row
 * of the filtered view), the current highlight and the lines the user marked (LineMarks, shown by
 * the filter proxy whatever the filters say; dropped when the log's lines are replaced as a
 * whole, as when the file was truncated or replaced; kept in the config for a file by a
 * MarkKeeper).
 *
 * Owned by the main window; the config and the store are not owned and outlive it. Keeps the
 * config's recent files and per-file formats up to date. A log opened with no format chosen or
 * remembered for it starts with the default format, and the stored format that fits its first
 * lines best (FormatDetector) becomes current when it is found, unless the user has chosen one
 * by then. Each of its signals is emitted once per real change of the value it announces.
 */
class MainController : public QObject
{
    Q_OBJECT
public:
    MainController(Config *config, LogFormatStore *logFormatStore, QObject *parent = nullptr);
    ~MainController() override;

    // Opens a log file, or standard input for "-", replacing the line source and both models.
    // A file is moved to the front of the recent files. The format chosen before any log was
    // open is used and remembered for it; else the format last used with the file, when the
    // store still has it; else the default format, while the stored formats are tried on the
    // log's first lines.
    void loadLog(const QString &path);
    // Opens a log file together with its rotated predecessors in its folder, as one log; kept in
    // the recent files as such.
    void loadLogWithRotated(const QString &path);
    // The user's choice: makes logFormat current, so that the models parse, colour and filter by
    // it; a file that is open remembers it, and a format still being looked for it is not
    // applied; the current highlight is cleared. Chosen while no log is open, it is the format of
    // the next log opened.
    void setLogFormat(LogFormat *logFormat);
    void setCurrentRow(std::optional<int> currentRow);
    // A highlight of the current format, or null.
    void setCurrentHighlight(Highlight *highlight);
    // Searches from the row after (Down) or before (Up) the current row for a line shown by the
    // filters that holds the current highlight's condition, in the background; the result arrives
    // through searcher()->finished(). A search running is stopped first. Does nothing without an
    // open log or a highlight with a valid condition.
    void startSearch(SearchDirection direction);
    // The quick find: like startSearch(), for a line shown by the filters that holds text (or a
    // match of it as a regular expression) anywhere, with or without regard to case. Does nothing
    // without an open log, with an empty text or an invalid expression.
    void startFind(const QString &text, bool regularExpression, bool caseSensitive,
                   SearchDirection direction);
    // Whether the last search started was a quick find.
    bool isLastSearchAFind() const { return m_lastSearchWasFind; }
    // Whether the last search, when it found nothing, passed over matching lines that the
    // filters hide.
    bool searchMatchedOnlyHiddenLines() const;
    // Stops a search running; it reports nothing. Opening a log, another format and any reset of
    // the table (lines replaced, the format edited) stop it too.
    void stopSearch();

    // The text of a line of the log as its line source gives it (a CR LF line end is no part of
    // it), valid until the next call or the next change of the line source; an empty reference
    // for a row that is not (or no longer) in the log.
    QStringRef lineAt(RecordRow row) const;
    // A line of the log as the log holds it, without its newline: the text of lineAt() with the
    // carriage return of a CR LF line end, which that text leaves out. What Copy gives.
    QString lineAsLoggedAt(RecordRow row) const;

    LogFormat *logFormat() const { return m_logFormat; }
    // The unnamed format, parser "(?<line>.*)", that is current while no other is chosen,
    // remembered or found for the log. It is not saved anywhere.
    LogFormat *defaultLogFormat() const { return m_defaultFormat.get(); }
    LogFormatStore *logFormatStore() const { return m_logFormatStore; }
    Config *config() const { return m_config; }
    // Null before the first loadLog(); a new object after each.
    FilterProxyModel *filterProxyModel() const { return m_filterProxyModel.get(); }
    // Null before the first loadLog(); a new object after each.
    LogModel *logModel() const { return m_logModel.get(); }
    // The marked lines of the open log: null before the first loadLog(); a new object after each.
    LineMarks *lineMarks() const { return m_lineMarks.get(); }
    Searcher *searcher() const { return m_searcher.get(); }
    FormatDetector *formatDetector() const { return m_formatDetector.get(); }
    // The open log's line source; null before the first loadLog().
    const LineProvider *lineProvider() const { return m_lineProvider.get(); }
    // The records of the open log, over its line source; null before the first loadLog().
    const RecordSource *recordSource() const { return m_recordSource.get(); }
    QString logPath() const { return m_logPath; }
    bool isStdin() const;
    // Whether the open log is a file with its rotated predecessors, and how many they are.
    bool isRotatedSet() const { return m_rotatedSet; }
    int rotatedFileCount() const;
    std::optional<int> currentRow() const { return m_currentRow; }
    Highlight *currentHighlight() const { return m_currentHighlight; }
    // Whether the stored formats are being tried on the open log (or wait for its first lines);
    // a format that fits may still become current.
    bool isDetectingLogFormat() const { return !m_detectionCandidates.empty(); }

Q_SIGNALS:
    void logFormatChanged(LogFormat *logFormat);
    // The user chose another format (setLogFormat()); logFormatChanged() follows.
    void logFormatChosen();
    void currentRowChanged(std::optional<int> currentRow);
    void currentHighlightChanged(Highlight *currentHighlight);
    // While the open log is read at length: how far it got, in bytes; done == total when it
    // ended, (0, 0) when it was given up (another log opened, the file deleted).
    void readProgressChanged(qint64 done, qint64 total);
    // The open log's line source has another problem (see LineProvider::problem()).
    void lineSourceProblemChanged();
    // A part of the open log could not be read whole (damaged compressed data): a message for
    // the user.
    void logWarning(const QString &message);

private:
    void searchShownLines(std::shared_ptr<const RecordPredicate> match, SearchDirection direction);
    void openLog(const QString &path, bool rotatedSet);
    void makeLogFormatCurrent(LogFormat *logFormat, bool remember);
    void rememberLogFormat();
    // Tries every stored format on the first lines of the log just opened.
    void detectLogFormat();
    void detectLogFormatWhenLinesArrive();
    void onLogFormatDetected(int parserIndex, int lineCount);
    void stopDetectingLogFormat();
    void addLogToRecentFiles();
    void onSearchFinished(const SearchResponse &response);
    void onHighlightRemoved();
    bool isCurrentHighlightHeld() const;

    Config *m_config;
    LogFormatStore *m_logFormatStore;
    // First made, last gone: every scan stops before it.
    std::unique_ptr<ScanPool> m_scanPool;
    std::unique_ptr<LogFormat> m_defaultFormat;
    std::unique_ptr<Searcher> m_searcher;
    // The test of the last search started.
    std::shared_ptr<const ShownMatchPredicate> m_searchPredicate;
    bool m_lastSearchWasFind = false;
    bool m_onlyHiddenLinesMatched = false;
    std::unique_ptr<FormatDetector> m_formatDetector;
    std::unique_ptr<LineProvider> m_lineProvider;
    // Over m_lineProvider, and gone before it.
    std::unique_ptr<RecordSource> m_recordSource;
    std::unique_ptr<LogModel> m_logModel;
    std::unique_ptr<LineMarks> m_lineMarks;
    // Keeps the marks of a file in the config; null for standard input.
    std::unique_ptr<MarkKeeper> m_markKeeper;
    std::unique_ptr<FilterProxyModel> m_filterProxyModel;
    LogFormat *m_logFormat;
    QString m_logPath;
    bool m_rotatedSet = false;
    // The line source reads the file where it lies, so the format detector may read it too.
    bool m_plainFile = false;
    std::optional<int> m_currentRow;
    Highlight *m_currentHighlight = nullptr;
    // The format was chosen while no log was open: the next log is opened with it.
    bool m_logFormatChosen = false;
    // The formats being tried on the open log, in the order of the detector's parsers; empty
    // while no detection is under way.
    std::vector<LogFormat *> m_detectionCandidates;
    // Waits for the log's first lines, when there were none to try the formats on.
    QMetaObject::Connection m_firstLinesConnection;
    // The formats have been tried once on a file that had no lines.
    bool m_detectionRetried = false;
};

Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(Highlight *)
