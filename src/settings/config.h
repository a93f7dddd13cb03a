// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

struct ConfigPrivate;

// The per-user settings file (config.json): the recently opened log files, for each log file the
// name of the log format last used with it, the main window's geometry and font choice, for each
// log format the widths, the order and the hidden ones of its table's columns, by column title,
// and the marked lines of each log file. The entry routine owns it for the whole run.
//
// The file is read lazily and read again whenever it has changed on disk since it was last read
// or written, and every setter writes the whole file at once, atomically. Several running
// instances can therefore share one file. Keys it does not know are kept. There are no signals:
// callers ask for values when they need them. Problems with the file are logged as warnings;
// getters then answer from what was last read and setters keep the change in memory. A file
// that cannot be parsed is copied to "<path>.unreadable" (or .unreadable.1, …) before a setter
// first writes over it, and not written over while no copy can be made.
class Config : public QObject
{
    Q_OBJECT
public:
    // A settings file larger than this is treated as unparsable instead of being read.
    static constexpr qint64 MaximumFileSize = 64 * 1024 * 1024;

    explicit Config(const QString &path, QObject *parent = nullptr);
    ~Config() override;

    // Most recent first. Entries that are not strings read as empty strings.
    QStringList recentLogFiles() const;
    void setRecentLogFiles(const QStringList &logFiles);
    // The recent files that were opened with their rotated files, most recent first. Kept apart
    // from the recent files, which stay a list of paths.
    QStringList recentRotatedSets() const;
    void setRecentRotatedSets(const QStringList &logFiles);

    // Paths are compared as given: two spellings of one file are two entries.
    QString logFormatForFile(const QString &logFile) const;
    void setLogFormatForFile(const QString &logFile, const QString &logFormatName);

    // The main window's geometry and the state of its bars and docks, as the window saved them;
    // empty when nothing was saved.
    QByteArray mainWindowGeometry() const;
    QByteArray mainWindowState() const;
    void setMainWindowGeometry(const QByteArray &geometry, const QByteArray &state);
    // Whether the log table and the line pane use a fixed-width font; true unless set otherwise.
    bool fixedWidthFont() const;
    void setFixedWidthFont(bool fixedWidth);

    // The widths of a log format's table columns, in pixels, by column name. Widths that are no
    // positive whole number below MaximumColumnWidth are left out.
    static constexpr int MaximumColumnWidth = 100000;
    QHash<QString, int> columnWidths(const QString &logFormatName) const;
    // Replaces the widths kept for the format; what else is kept for its columns stays.
    void setColumnWidths(const QString &logFormatName, const QHash<QString, int> &widths);
    // The titles of a log format's columns from left to right as the user ordered them, and the
    // titles of those the user hid; empty when nothing was kept. Entries that are not strings
    // are left out.
    QStringList columnOrder(const QString &logFormatName) const;
    QStringList hiddenColumns(const QString &logFormatName) const;
    // What was kept about the marked lines of a log file ("lineMarks", by path as given): an
    // object the main controller writes and reads; empty when nothing was kept.
    QJsonObject lineMarks(const QString &logFile) const;
    // Keeps marks for the file, or forgets them for an empty object.
    void setLineMarks(const QString &logFile, const QJsonObject &marks);
    // Replaces the order and the hidden columns kept for the format; its widths stay.
    void setColumnLayout(const QString &logFormatName, const QStringList &order,
                         const QStringList &hidden);

private:
    // The getters re-read the file when it changed, so the record is a cache behind the pointer.
    const std::unique_ptr<ConfigPrivate> d;
};
