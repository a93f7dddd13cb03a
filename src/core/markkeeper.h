// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>

class Config;
class LineMarks;
class RecordSource;
class LogModel;

/**
 * Keeps the marked lines of a log file in the settings file and gives them back when the file is
 * opened again, as long as it still holds the lines they marked.
 *
 * Kept per path: the 1-based line numbers, the bytes of text the log had then, and fingerprints
 * of its first line and of each marked line, each taken of the line's bytes up to that size. A
 * log that only grew since (an unfinished last line completed included) holds the same bytes
 * there, so its marks all come back. Otherwise the marks go from the first place where the log
 * no longer holds what was marked on: all of them when its first line is another (the file was
 * replaced), those from the first marked line that changed on, and those past the end of a log
 * cut shorter. Marks come back once the log has read up to its last mark, or up to its end
 * (the record source is caught up), or as far as the first change; marks set before that replace
 * what was kept.
 *
 * Made by the main controller for each file it opens (not for standard input), with its line
 * source, model and marks, which outlive it; it writes the settings at every change of the
 * marks.
 */
class MarkKeeper : public QObject
{
    Q_OBJECT
public:
    MarkKeeper(Config *config, const QString &logPath, RecordSource *recordSource,
               LogModel *logModel, LineMarks *lineMarks, QObject *parent = nullptr);
    ~MarkKeeper() override;

private:
    struct Pending;

    // What was kept, by row; none when it holds no mark.
    static std::unique_ptr<Pending> pendingFrom(const QJsonObject &kept);
    void restore();
    // Restores the first keep kept marks and forgets the others.
    void restoreFirst(size_t keep);
    void save();

    Config *m_config;
    QString m_logPath;
    RecordSource *m_recordSource;
    LogModel *m_logModel;
    LineMarks *m_lineMarks;
    // What was kept, until the log has read far enough to tell how much of it still applies.
    std::unique_ptr<Pending> m_pending;
    bool m_restoring = false;
    // The fingerprints of marked lines that are complete, so that a change of the marks reads
    // only the lines newly marked; for the lines as they were at m_knownVersion of the model.
    std::unordered_map<int, QString> m_known;
    quint64 m_knownVersion = 0;
};
