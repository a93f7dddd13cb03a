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
constexpr int readBytes = 64 * 1024;

// Whether fd 0 is an open descriptor we may read from.
bool stdinReadable()
{
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

} // namespace

StdinLineProviderThread::StdinLineProviderThread(QObject *parent)
    : QThread(parent)
{}

StdinLineProviderThread::~StdinLineProviderThread() = default;

void StdinLineProviderThread::run()
{
    if (!stdinReadable()) {
        qWarning() << "Could not open stdin";
        return;
    }
    // Standard input is read only after poll() reports it ready, so no read blocks: a terminal or
    // a silent pipe never keeps the thread from seeing an interruption request. The descriptor's
    // flags stay as they are, since it is shared with whoever started us.
    QByteArray partial; // bytes of a line whose newline has not arrived yet
    QByteArray buffer(readBytes, Qt::Uninitialized);
    bool ended = false;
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
        const ssize_t got = ready < 0 ? -1 : ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // End of input or a read error, not told apart: what is pending is the last line.
            if (!partial.isEmpty()) {
                Q_EMIT lineReceived(QString::fromUtf8(partial));
                partial.clear();
            }
            ended = true;
            pausedMs = 0;
            continue;
        }
        ended = false;
        const char *data = buffer.constData();
        const char *const end = data + got;
        while (data < end) {
            const char *newline = static_cast<const char *>(memchr(data, '\n', size_t(end - data)));
            if (!newline) {
                partial.append(data, int(end - data));
                break;
            }
            // A line holds whole characters, so decoding it by itself splits none.
            partial.append(data, int(newline + 1 - data));
            Q_EMIT lineReceived(QString::fromUtf8(partial));
            partial.clear();
            data = newline + 1;
        }
    }
}
