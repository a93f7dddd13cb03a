// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class Config;
class LineMarks;
class LineReader;
class LogModel;

/**
 * Keeps the marked lines of a log file in the settings file and gives them back when the file is
 * opened again, as long as it still holds the lines they marked.
 *
 * Kept per path: the 1-based line numbers, the bytes the log had then, and a fingerprint of its
 * first line and of its last marked line. Marks come back once the log has read that far and
 * both lines are still the same bytes; a log shorter than it was, or other lines in either place,
 * means that the file was truncated or replaced, and the marks are forgotten. Marks set before
 * that replace what was kept.
 *
 * Made by the main controller for each file it opens (not for standard input), with the model
 * and the marks of that log, which outlive it; it writes the settings at every change of the
 * marks.
 */
class MarkKeeper : public QObject
{
    Q_OBJECT
public:
    MarkKeeper(Config *config, const QString &logPath, LogModel *logModel, LineMarks *lineMarks,
               QObject *parent = nullptr);
    ~MarkKeeper() override;

    // What identifies a line: a hash of its bytes as the log holds them; empty when it cannot be
    // read.
    static QString fingerprint(const LineReader &reader, int row);

private:
    void restore();
    void save();

    Config *m_config;
    QString m_logPath;
    LogModel *m_logModel;
    LineMarks *m_lineMarks;
    // What was kept, until the log has read far enough to tell whether it still applies.
    QJsonObject m_pending;
    bool m_restoring = false;
};
