// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class MainController;
class NoteLabel;
class QLabel;
class QStatusBar;

/**
 * What the main window's status bar tells about the open log. Notes at its left: why the path
 * opened cannot be shown (or stopped growing, or its compressed data is damaged), what is wrong
 * with the format or with the one asked for, and that a search found only lines the filters
 * hide; each stays until its condition ends or the user acts, never a dialog. Labels at its
 * right: how far a long read, the filters or a search got, and how many lines are shown of how
 * many.
 *
 * Owned by the main window, whose status bar holds its labels; the status bar and the controller
 * are not owned and outlive it. Follows the controller's signals; no signals of its own.
 */
class StatusBarReporter : public QObject
{
    Q_OBJECT
public:
    StatusBarReporter(QStatusBar *statusBar, MainController *controller, QObject *parent = nullptr);

    // Before the controller opens another log: what was said about the last one goes.
    void forgetLog();
    // After the controller opened a log: tells about it and follows its models.
    void followLog();
    // Says that the command line asked for a format the store does not have, until another log
    // is opened or the user chooses a format.
    void reportUnknownLogFormat(const QString &name);

private:
    QLabel *addLabel(const QString &name);
    NoteLabel *addNote(const QString &name);
    void showSourceProblem();
    void onLogFormatChanged();
    void showFormatProblem();
    void showReadProgress(qint64 done, qint64 total);
    void showScanProgress();
    void showLineCount();

    QStatusBar *m_statusBar;
    MainController *m_controller;
    // The notes (objects of the status bar, hidden until there is something to say).
    // After a search that found only lines the filters hide, until the next search or another
    // log.
    NoteLabel *m_searchNote;
    // Why the log last opened cannot be shown, hidden when it can.
    NoteLabel *m_openProblem;
    // What is wrong with the current format, or with the one asked for.
    NoteLabel *m_formatProblem;
    // While a log is read at length.
    QLabel *m_readProgress;
    // While the filters or a search run in the background.
    QLabel *m_scanProgress;
    // While a log is open: the lines shown, of all lines.
    QLabel *m_lineCount;
    // Follows the current format's changes (its parser) for m_formatProblem.
    QMetaObject::Connection m_formatConnection;
    // A format named on the command line that the store does not have.
    QString m_unknownFormatName;
    // Made on the models that the next log replaces.
    std::vector<QMetaObject::Connection> m_modelConnections;
    // The search's progress: rows tested in order and rows to test, 0 and 0 when none runs.
    std::pair<qint64, qint64> m_searchProgress{0, 0};
    // The filters' progress: rows decided and rows of the log.
    std::pair<qint64, qint64> m_filterProgress{0, 0};
};
