// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/stdinlineproviderthread.h"

#include <QByteArray>
#include <QDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{

// The longest standard input waits unwatched: the bound on how long ending the thread takes.
constexpr int waitSliceMs = 50;
// The pause between looks at an input that has ended.
constexpr int endOfInputPauseMs = 500;
// The most one batch holds: enough to make handing over cheap when input floods in, and small
// enough that the memory of batches already decoded is used again for the next ones instead of
// fresh pages each time (below the allocator's threshold for mapping blocks of their own).
constexpr int batchBytes = 64 << 10;
// The most batches handed over and not yet dealt with.
constexpr int mostWaitingBatches = 64;

// Whether fd 0 is an open descriptor we may read from.
bool stdinReadable()
{
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

} // namespace

StdinLineProviderThread::StdinLineProviderThread(QObject *parent)
    : QThread(parent)
    , m_freeBatches(mostWaitingBatches)
{}

StdinLineProviderThread::~StdinLineProviderThread() = default;

void StdinLineProviderThread::batchTaken()
{
    m_freeBatches.release();
}

void StdinLineProviderThread::run()
{
    if (!stdinReadable()) {
        qWarning() << "Could not open stdin";
        return;
    }
    // Standard input is read only after poll() reports it ready, so no read blocks: a terminal or
    // a silent pipe never keeps the thread from seeing an interruption request. The descriptor's
    // flags stay as they are, since it is shared with whoever started us.
    QByteArray buffer(batchBytes, Qt::Uninitialized);
    bool ended = false;
    bool receivedSinceEnd = false;
    int pausedMs = 0;
    while (!isInterruptionRequested()) {
        if (ended && pausedMs < endOfInputPauseMs) {
            msleep(waitSliceMs);
            pausedMs += waitSliceMs;
            continue;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, ended ? 0 : waitSliceMs);
        if (ready == 0) {
            // Nothing yet. An input that ended but is not ready now (a terminal after end of
            // file) can be waited for like any other.
            ended = false;
            continue;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        // Input is there: read it once the receiver has caught up enough.
        if (!m_freeBatches.tryAcquire(1, waitSliceMs))
            continue;
        // Reads what is there until the batch is full or nothing more is ready.
        int filled = 0;
        ssize_t got = ready > 0 ? 1 : -1;
        while (got > 0) {
            got = ::read(STDIN_FILENO, buffer.data() + filled, size_t(buffer.size() - filled));
            if (got < 0 && errno == EINTR) {
                got = 1;
                continue;
            }
            if (got > 0) {
                filled += int(got);
                if (filled == buffer.size() || ::poll(&input, 1, 0) <= 0)
                    break;
            }
        }
        if (filled > 0) {
            Q_EMIT dataReceived(QByteArray(buffer.constData(), filled));
            receivedSinceEnd = true;
            ended = false;
        } else {
            m_freeBatches.release();
        }
        if (got <= 0) {
            // End of input or a read error, not told apart: what is pending is the last line.
            if (receivedSinceEnd)
                Q_EMIT inputEnded();
            receivedSinceEnd = false;
            ended = true;
            pausedMs = 0;
        }
    }
}
