// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/shownlines.h"
#include "records/recordreader.h"
#include "support/handover.h"
#include "support/outcome.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

/**
 * Writes lines of a log to a file, each exactly as the log holds it (its bytes and its line
 * break, untouched by decoding; an unfinished last line as it stands), on a thread of its own:
 * what the table shows, saved while the window goes on. Lines the filters have not come to yet
 * are decided on that thread by the filters' own test, so that the file holds every line the
 * table shows once they have, never only those decided so far. The file is written under a
 * temporary name beside the chosen one and renamed over it at the end (QSaveFile, made and used
 * on that thread), so that a failure or a cancel never leaves a partial file under the chosen
 * name, nor harms a file that was there.
 *
 * Owned by the main window, one per save; destroying it cancels a save running and waits for its
 * thread. progressChanged() and finished() arrive on the thread the saver lives in: the writing
 * thread hands its progress and its result over to the saver's thread.
 */
class ShownLinesSaver : public QObject
{
    Q_OBJECT
public:
    enum class Outcome
    {
        Saved,
        Cancelled,
        Failed,
    };
    Q_ENUM(Outcome)

    explicit ShownLinesSaver(QObject *parent = nullptr);
    ~ShownLinesSaver() override;

    // Starts writing the shown lines of reader, as far as it has lines, to path; call once.
    void start(const RecordReader &reader, ShownLines lines, const QString &path);
    // Stops the save soon; finished() then tells Cancelled, and nothing is left under the path.
    void cancel();
    bool isRunning() const;
    // The lines written, once finished() told Saved.
    qint64 savedLines() const { return m_savedLines; }

Q_SIGNALS:
    // Lines of the log gone through so far, of all to go through.
    void progressChanged(qint64 done, qint64 total);
    // error: why the file could not be written (the system's words), with Failed.
    void finished(ShownLinesSaver::Outcome outcome, const QString &error);

private:
    // The lines written, or why not all were (Cancelled, or Failed with the system's words).
    using Result = ::Outcome<Outcome, qint64>;
    // What the writing thread hands over: how far it got, and at the end its result.
    struct Report
    {
        qint64 done = 0;
        std::optional<Result> result;
    };
    static Result write(const RecordReader &reader, const ShownLines &lines, const QString &path,
                        const std::atomic<bool> &cancelled,
                        const std::function<void(qint64)> &progress);
    // On the saver's thread: tells what the writing thread left.
    void takeReport();

    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;
    // Set once finished() was told.
    bool m_finished = false;
    qint64 m_total = 0;
    qint64 m_toldDone = -1;
    qint64 m_savedLines = 0;
    HandOver<Report> m_handOver;
};
