// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <optional>

/**
 * Reads standard input on its own thread, keeps the bytes as they came (SpoolBytes) and finds
 * their lines (LineScanner, lines keep their newline). What it found is handed over with
 * reportReady() (queued) and take(): as soon as input pauses, and every 50 ms while it floods in.
 * When input ends after data came, the last line counts even without a newline.
 *
 * It waits for input with a short timeout and checks for an interruption request between
 * waits, so requestInterruption() ends it promptly even while nothing arrives. After the end of
 * input it keeps looking every half second, so input that arrives later is still read.
 * Owned by its StdinLineProvider; touches nothing but standard input, its own bytes and the
 * hand-over.
 */
class StdinLineProviderThread : public QThread
{
    Q_OBJECT
public:
    struct Report
    {
        LineReader reader; // every line so far
        int cutLines = 0;  // overlong lines cut meanwhile
        QString error;     // why input could not be kept, if it could not
    };

    explicit StdinLineProviderThread(QObject *parent = nullptr);
    ~StdinLineProviderThread() override;

    // What was found since the last take(). Thread-safe.
    std::optional<Report> take();

Q_SIGNALS:
    // Something is ready for take(); not repeated until it was taken.
    void reportReady();

protected:
    void run() override;

private:
    void handOver(Report report);

    QMutex m_mutex;
    std::optional<Report> m_report; // guarded by m_mutex
};
