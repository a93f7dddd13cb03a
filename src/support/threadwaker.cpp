// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/threadwaker.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

ThreadWaker::ThreadWaker(QObject *parent)
    : QObject(parent)
    , m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without one the worker's findings are never collected; so much is wrong then that the
    // user is told on the terminal.
    if (m_fd < 0) {
        qCritical("Cannot make an event descriptor");
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        std::uint64_t count = 0;
        while (::read(m_fd, &count, sizeof count) < 0 && errno == EINTR) {
        }
        Q_EMIT woken();
    });
}

ThreadWaker::~ThreadWaker()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void ThreadWaker::wake()
{
    const std::uint64_t one = 1;
    while (m_fd >= 0 && ::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}
