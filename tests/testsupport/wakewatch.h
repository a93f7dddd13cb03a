// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

namespace TestSupport
{

// Whether a worker thread woke a ThreadWaker among owner's descendants (its event descriptor is
// ready) and owner's event loop has not taken that wake yet: what the worker handed over waits.
bool isWakePending(const QObject &owner);
// Waits, without running the event loop, until isWakePending(owner); false after timeoutMs.
bool waitForWake(const QObject &owner, int timeoutMs = 10000);

} // namespace TestSupport
