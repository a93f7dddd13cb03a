// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

/**
 * Lets a worker thread wake the thread that owns this object, without touching a QObject from
 * the worker: wake() writes to an event descriptor, and woken() follows on the owner's event
 * loop (several wakes before it runs give one woken()). The write and the read order memory like
 * a lock, also for ThreadSanitizer, so what the worker stored before wake() is visible in
 * woken(). wake() is safe on any thread; the rest belongs to the owner's thread.
 */
class ThreadWaker : public QObject
{
    Q_OBJECT
public:
    explicit ThreadWaker(QObject *parent = nullptr);
    ~ThreadWaker() override;

    void wake();

Q_SIGNALS:
    void woken();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
