// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/linereader.h"
#include "support/handover.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>

/**
 * Reads standard input on a thread of its own (a std::thread, which ThreadSanitizer follows), keeps
 * its text (SpoolBytes; compressed input decompressed, see StreamDecompressor) and finds its lines
 * (LineScanner, lines keep their newline). What it found is handed over with reportReady() and
 * take(): as soon as input pauses, and every 50 ms while it floods in. When input ends after data
 * came, the last line counts even without a newline.
 *
 * The thread starts with the object. It waits for input with a short timeout and looks whether
 * it is to stop between waits, so the destructor ends it promptly even while nothing arrives.
 * After the end of input it keeps looking every half second, so input that arrives later is
 * still read. Owned by its StdinLineProvider and living on its thread; the reading thread touches
 * nothing but standard input, its own bytes and the hand-over.
 */
class StdinLineProviderThread : public QObject
{
    Q_OBJECT
public:
    struct Report
    {
        LineReader reader; // every line so far
        int cutLines = 0;  // overlong lines cut meanwhile
        QString error;     // why input could not be read or kept, if it could not
        // Compressed input ended damaged after this many lines; −1 while it did not.
        int damagedAfter = -1;
    };

    explicit StdinLineProviderThread(QObject *parent = nullptr);
    ~StdinLineProviderThread() override;

    // What was found since the last take(). Thread-safe.
    std::optional<Report> take();

Q_SIGNALS:
    // Something is ready for take(); not repeated until it was taken.
    void reportReady();

private:
    void run();
    void handOver(Report report);

    HandOver<Report> m_handOver;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
