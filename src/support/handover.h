// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/threadwaker.h"

#include <QObject>

#include <mutex>
#include <optional>
#include <utility>

/**
 * Hands a worker thread's findings over to the thread of the object that owns the worker: one
 * report waits under a lock until the owner takes it. The worker post()s: its update changes the
 * pending report (a new, default-made one when the owner took the last), so the caller says
 * whether a post replaces what waits or adds to it. The owner's thread is woken (a ThreadWaker,
 * a child of the owner) only when a post finds no report pending, and calls the slot it gave
 * then, in which it take()s the report; posts in between add to the same report.
 *
 * Rounds: newRound() drops the pending report and voids every later post() of an earlier round,
 * so that what a worker found for a file given up, or for a detection abandoned, never reaches
 * the owner, however late it comes.
 *
 * A member of its owner, which ends its worker before it goes (the waker is the owner's child).
 * post() is for any thread; the rest is safe on any thread too, and the slot runs on the owner's.
 * The lock is a standard one, which ThreadSanitizer understands (Qt's are not instrumented).
 */
template<typename Report>
class HandOver
{
public:
    // Calls slot on owner's thread, with owner as the context, when a report waits to be taken.
    template<typename Owner, typename Slot>
    HandOver(Owner *owner, Slot slot)
        : m_waker(new ThreadWaker(owner))
    {
        QObject::connect(m_waker, &ThreadWaker::woken, owner, std::move(slot));
    }
    HandOver(const HandOver &) = delete;
    HandOver &operator=(const HandOver &) = delete;

    // Lets update(Report &) change the pending report, and wakes the owner when none was
    // pending.
    template<typename Update>
    void post(Update &&update)
    {
        postIn(nullptr, update);
    }
    // As post(update), for the worker of round; false, and nothing changed, when newRound() was
    // called since round began.
    template<typename Update>
    bool post(quint64 round, Update &&update)
    {
        return postIn(&round, update);
    }

    // The pending report, if any, which is no longer pending.
    std::optional<Report> take()
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        return std::exchange(m_pending, std::nullopt);
    }

    // Drops the pending report and starts a round; returns it, for the worker's post()s.
    quint64 newRound()
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_pending.reset();
        return ++m_round;
    }

private:
    // round: nullptr for any round.
    template<typename Update>
    bool postIn(const quint64 *round, Update &update)
    {
        bool announce = false;
        {
            const std::lock_guard<std::mutex> locker(m_mutex);
            if (round && *round != m_round)
                return false;
            announce = !m_pending;
            // Assigned rather than emplace()d: clang judges a report type nested in its owner's
            // class not default-constructible while that class is being defined, and keeps that
            // judgement.
            if (announce)
                m_pending = Report{};
            update(*m_pending);
        }
        if (announce)
            m_waker->wake();
        return true;
    }

    ThreadWaker *const m_waker;
    std::mutex m_mutex;
    std::optional<Report> m_pending; // guarded by m_mutex
    quint64 m_round = 0;             // guarded by m_mutex
};
