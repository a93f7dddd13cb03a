// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSemaphore>
#include <QThread>

/**
 * Reads standard input on its own thread and hands what arrived over in batches of bytes with
 * dataReceived(): as much as was there at once, up to 64 KiB. inputEnded() follows when input
 * ends after data came, so that the last line, which may lack its newline, counts as a line.
 * The receiver calls batchTaken() for every batch it has dealt with; while 64 batches wait, the
 * reader waits too, so a flood of input is not held in memory twice.
 *
 * It waits for input with a short timeout and checks for an interruption request between
 * waits, so requestInterruption() ends it promptly even while nothing arrives. After the end of
 * input it keeps looking every half second, so input that arrives later is still read.
 * Owned by its StdinLineProvider; touches nothing but standard input and the count of batches.
 */
class StdinLineProviderThread : public QThread
{
    Q_OBJECT
public:
    explicit StdinLineProviderThread(QObject *parent = nullptr);
    ~StdinLineProviderThread() override;

    // A batch handed over has been dealt with. Thread-safe.
    void batchTaken();

Q_SIGNALS:
    void dataReceived(QByteArray data);
    void inputEnded();

protected:
    void run() override;

private:
    QSemaphore m_freeBatches; // how many more batches may be handed over
};
