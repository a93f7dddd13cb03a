// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"

#include <QObject>
#include <QString>
#include <QStringRef>

/**
 * An indexed list of complete text lines that grows at its end or is replaced as a whole.
 *
 * Lines are numbered 0 … lineCount() − 1. A source keeps where its lines lie and decodes the
 * lines asked for on demand into a bounded cache: line() returns a view into that cache, valid
 * until the next call of line() on the same source or its next change, so callers parse or copy
 * it at once and never hold two at a time. A line that turns out changed under the read (the
 * file was cut short) comes back empty; the source then reads its file again and announces it.
 *
 * reader() is the way to lines from other threads: a snapshot of the lines announced so far
 * with its own way to the bytes (see LineReader), which may be copied to any thread.
 *
 * Every change is announced with lineCountChanged(newCount, oldCount): newCount > oldCount means
 * lines oldCount … newCount − 1 were appended and every earlier line is unchanged; any other pair
 * (equal counts included, even 0 and 0) means the content was replaced as a whole.
 *
 * The one exception to unchanged lines is an unfinished last line (reader().index()
 * .isLastLineUnfinished()): a file source read to the end of its file shows the text after the
 * last newline as its last line. When more of that text arrives, or its newline, the line changes
 * in place: lastLineChanged(row) announces it, and then lineCountChanged() announces the lines
 * appended after it, if any; an unfinished line that grows stays one line. Standard input has no
 * unfinished line: a pipe carries whole lines, and its last line counts only once the input ends.
 * While a long read runs, readProgressChanged(done, total) tells how far it got (in bytes), and
 * done == total when it ended; (0, 0) when it was given up.
 *
 * warning() tells the user of a part of the input that could not be read whole (damaged
 * compressed data, lines lost in a rotation); the lines around it are shown all the same.
 *
 * A file source is caught up (isCaughtUp()) once its lines reach the end of its input as it last
 * looked at it: until then more of what the input holds now is still to come, as in the first
 * read of a large or compressed file. caughtUp() announces it, after the lines that brought it
 * there; lines replaced as a whole start over. Standard input never is: its end is not known.
 *
 * problem() says why the source has no lines of its input, or stopped reading it; it is what the
 * source also logs, as a value that the window words in the user's language, with the variable
 * part (an error text of the system) in problemDetail(). problemChanged() follows every change;
 * a problem holds until its condition ends (the file appears, becomes readable, is read again).
 */
class LineProvider : public QObject
{
    Q_OBJECT
public:
    // Why the lines of the input are missing; None while it is read.
    enum class Problem
    {
        None,
        // The path names nothing (yet): the source waits for a file to appear there.
        NotFound,
        Directory,
        // A named pipe, socket or device, which a file source does not open.
        NotRegularFile,
        NoPermission,
        // Opening failed otherwise; problemDetail() says how.
        OpenFailed,
        // Reading failed after the file was opened; problemDetail() says how.
        ReadFailed,
    };
    Q_ENUM(Problem)

    explicit LineProvider(QObject *parent = nullptr);
    ~LineProvider() override;

    // The text of line index (0-based), without its newline for file sources.
    virtual QStringRef line(int index) const = 0;
    virtual int lineCount() const = 0;
    virtual LineReader reader() const = 0;

    Problem problem() const { return m_problem; }
    // The system's own words for OpenFailed and ReadFailed; empty otherwise.
    QString problemDetail() const { return m_problemDetail; }
    bool isCaughtUp() const { return m_caughtUp; }

Q_SIGNALS:
    void lineCountChanged(int newCount, int oldCount);
    // The unfinished last line, row, now has more text or its newline; announced before the
    // lines appended after it.
    void lastLineChanged(int row);
    void readProgressChanged(qint64 done, qint64 total);
    void problemChanged();
    // A message for the user, in the user's language.
    void warning(const QString &message);
    void caughtUp();

protected:
    // Emits problemChanged() when the problem or its detail differ from the last.
    void setProblem(Problem problem, const QString &detail = QString());
    // Emits caughtUp() when the source was not caught up before.
    void setCaughtUp(bool reached);

private:
    Problem m_problem = Problem::None;
    QString m_problemDetail;
    bool m_caughtUp = false;
};
