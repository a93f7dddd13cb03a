// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>

/**
 * Reads standard input line by line on its own thread and hands every line over with
 * lineReceived(), newline included (the last line before the end of input may lack one).
 *
 * It waits for input with a short timeout and checks for an interruption request between
 * waits, so requestInterruption() ends it promptly even while nothing arrives. After the end of
 * input it keeps looking every half second, so input that arrives later is still read.
 * Owned by its StdinLineProvider; touches nothing but standard input.
 */
class StdinLineProviderThread : public QThread
{
    Q_OBJECT
public:
    explicit StdinLineProviderThread(QObject *parent = nullptr);
    ~StdinLineProviderThread() override;

Q_SIGNALS:
    void lineReceived(QString line);

protected:
    void run() override;
};
