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

class Config;
class FilterProxyModel;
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
 * config's recent files and per-file formats up to date. Each of its signals is emitted once
 * per real change of the value it announces.
 */
class MainController : public QObject
{
    Q_OBJECT
public:
    MainController(Config *config, LogFormatStore *logFormatStore, QObject *parent = nullptr);
    ~MainController() override;

    // Opens a log file, or standard input for "-", replacing the line source and both models.
    // A file is moved to the front of the recent files, and the format last used with it
    // becomes current when the store still has it.
    void loadLog(const QString &path);
    // Makes logFormat current: the models parse, colour and filter by it, a file that is open
    // remembers it, and the current highlight is cleared.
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
    QString logPath() const { return m_logPath; }
    bool isStdin() const;
    std::optional<int> currentRow() const { return m_currentRow; }
    Highlight *currentHighlight() const { return m_currentHighlight; }

Q_SIGNALS:
    void logFormatChanged(LogFormat *logFormat);
    void currentRowChanged(std::optional<int> currentRow);
    void currentHighlightChanged(Highlight *currentHighlight);
    // While the open log is read at length: how far it got, in bytes; done == total when it
    // ended, (0, 0) when it was given up (another log opened, the file deleted).
    void readProgressChanged(qint64 done, qint64 total);

private:
    void makeLogFormatCurrent(LogFormat *logFormat);
    void rememberLogFormat();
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
    std::unique_ptr<LineProvider> m_lineProvider;
    std::unique_ptr<LogModel> m_logModel;
    std::unique_ptr<FilterProxyModel> m_filterProxyModel;
    LogFormat *m_logFormat;
    QString m_logPath;
    std::optional<int> m_currentRow;
    Highlight *m_currentHighlight = nullptr;
};

Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(Highlight *)
