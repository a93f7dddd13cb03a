// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "wakewatch.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <vector>

#include <poll.h>

namespace TestSupport
{

namespace
{

// Whether one of the descriptors of owner's socket notifiers is ready within timeoutMs.
bool anyReady(const QObject &owner, int timeoutMs)
{
    std::vector<pollfd> descriptors;
    for (const QSocketNotifier *notifier : owner.findChildren<QSocketNotifier *>())
        descriptors.push_back({int(notifier->socket()), POLLIN, 0});
    if (descriptors.empty())
        return false;
    int ready;
    do {
        ready = ::poll(descriptors.data(), nfds_t(descriptors.size()), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

bool isWakePending(const QObject &owner)
{
    return anyReady(owner, 0);
}

bool waitForWake(const QObject &owner, int timeoutMs)
{
    return anyReady(owner, timeoutMs);
}

} // namespace TestSupport
