// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/searchresponse.h"
#include "formats/highlight.h"
#include "formats/logformat.h"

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
class LineProvider;
class LogFormatStore;
class LogModel;
class ScanPool;
class Searcher;

/**
 * The owner of everything that belongs to a window's open log: the line source, the LogModel
 * and the FilterProxyModel over it, the Searcher, the threads that filter and search in the
 * background (a ScanPool), the current log format, the current row (a line of the log, not a row
 * of the filtered view) and the current highlight.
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
    // Searches from the row after (Down) or before (Up) the current row for the current
    // highlight's condition, in the background; the result arrives through
    // searcher()->finished(). A search running is stopped first. Does nothing without an open
    // log or a highlight with a valid condition.
    void startSearch(SearchDirection direction);
    // Stops a search running; it reports nothing. Opening a log, another format and any reset of
    // the table (lines replaced, the format edited) stop it too.
    void stopSearch();

    // The raw text of a line of the log, valid until the next call or the next change of the
    // line source; an empty reference for a row that is not (or no longer) in the log.
    QStringRef lineAt(int row) const;

    LogFormat *logFormat() const { return m_logFormat; }
    LogFormatStore *logFormatStore() const { return m_logFormatStore; }
    Config *config() const { return m_config; }
    // Null before the first loadLog(); a new object after each.
    FilterProxyModel *filterProxyModel() const { return m_filterProxyModel.get(); }
    // Null before the first loadLog(); a new object after each.
    LogModel *logModel() const { return m_logModel.get(); }
    Searcher *searcher() const { return m_searcher.get(); }
    FormatDetector *formatDetector() const { return m_formatDetector.get(); }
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
    void currentRowChanged(std::optional<int> currentRow);
    void currentHighlightChanged(Highlight *currentHighlight);
    // While the open log is read at length: how far it got, in bytes; done == total when it
    // ended, (0, 0) when it was given up (another log opened, the file deleted).
    void readProgressChanged(qint64 done, qint64 total);
    // A part of the open log could not be read whole (damaged compressed data): a message for
    // the user.
    void logWarning(const QString &message);

private:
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
    std::unique_ptr<FormatDetector> m_formatDetector;
    std::unique_ptr<LineProvider> m_lineProvider;
    std::unique_ptr<LogModel> m_logModel;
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
