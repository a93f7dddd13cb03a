// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/stdinlineproviderthread.h"

#include "lines/linescanner.h"
#include "lines/spoolbytes.h"
#include "lines/streamdecompressor.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace
{

// The longest standard input waits unwatched: the bound on how long ending the thread takes.
constexpr int waitSliceMs = 50;
// The pause between looks at an input that has ended.
constexpr int endOfInputPauseMs = 500;
// The most one read takes.
constexpr int readBytes = 1 << 20;
// While input floods in, what was found is handed over this often.
constexpr int handOverMs = 50;

// Whether fd 0 is an open descriptor we may read from.
bool stdinReadable()
{
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

} // namespace

StdinLineProviderThread::StdinLineProviderThread(QObject *parent)
    : QObject(parent)
    , m_handOver(this, &StdinLineProviderThread::reportReady)
{
    m_thread = std::thread([this] { run(); });
}

// The reader sees the request within one short wait.
StdinLineProviderThread::~StdinLineProviderThread()
{
    m_stop = true;
    m_thread.join();
}

std::optional<StdinLineProviderThread::Report> StdinLineProviderThread::take()
{
    return m_handOver.take();
}

// The lines replace those waiting, the rest adds to what waits.
void StdinLineProviderThread::handOver(Report report)
{
    m_handOver.post([&report](Report &pending) {
        pending.reader = std::move(report.reader);
        pending.cutLines += report.cutLines;
        if (!report.error.isEmpty())
            pending.error = report.error;
        if (report.damagedAfter >= 0)
            pending.damagedAfter = report.damagedAfter;
    });
}

void StdinLineProviderThread::run()
{
    if (!stdinReadable()) {
        handOver({LineReader(), 0, QStringLiteral("Could not open stdin")});
        return;
    }
    auto bytes = std::make_shared<SpoolBytes>();
    LineScanner scanner;
    int handedLines = 0;
    bool keeping = true;
    QString keepError;
    StreamDecompressor input([&](const char *data, qint64 size) {
        if (!keeping)
            return;
        QString error;
        if (!bytes->append(data, size, &error)) {
            keepError = QStringLiteral("Could not keep standard input: ") + error;
            keeping = false;
            return;
        }
        scanner.scan(*bytes, bytes->size(), bytes->size() - scanner.scanned());
    });
    bool damageTold = false;
    const auto handOverLines = [&](const QString &error) {
        const int cuts = scanner.takeCuts();
        const int damagedAfter =
            input.isDamaged() && !damageTold ? scanner.index().lineCount() : -1;
        if (scanner.index().lineCount() == handedLines && cuts == 0 && error.isEmpty() &&
            damagedAfter < 0)
            return;
        handedLines = scanner.index().lineCount();
        damageTold = damageTold || damagedAfter >= 0;
        handOver({LineReader(scanner.index().snapshot(), bytes, LineReader::Terminators::Kept),
                  cuts, error, damagedAfter});
    };
    // Standard input is read only after poll() reports it ready, so no read blocks: a terminal or
    // a silent pipe never keeps the thread from seeing an interruption request. The descriptor's
    // flags stay as they are, since it is shared with whoever started us.
    QByteArray buffer(readBytes, Qt::Uninitialized);
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    bool ended = false;
    bool receivedSinceEnd = false;
    int pausedMs = 0;
    while (!m_stop.load()) {
        if (ended && pausedMs < endOfInputPauseMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitSliceMs));
            pausedMs += waitSliceMs;
            continue;
        }
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        const int readyCount = ::poll(&ready, 1, ended ? 0 : waitSliceMs);
        if (readyCount == 0) {
            // Nothing yet. An input that ended but is not ready now (a terminal after end of
            // file) can be waited for like any other.
            ended = false;
            continue;
        }
        if (readyCount < 0 && errno == EINTR)
            continue;
        ssize_t got =
            readyCount > 0 ? ::read(STDIN_FILENO, buffer.data(), size_t(buffer.size())) : -1;
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0) {
            input.push(buffer.constData(), got);
            if (!keepError.isEmpty())
                handOverLines(std::exchange(keepError, QString()));
            receivedSinceEnd = true;
            ended = false;
            // Handed over when input pauses or turns out damaged, and regularly while it floods
            // in.
            if (sinceHandOver.elapsed() >= handOverMs || ::poll(&ready, 1, 0) <= 0 ||
                (input.isDamaged() && !damageTold)) {
                handOverLines({});
                sinceHandOver.restart();
            }
            continue;
        }
        // End of input or a read error, not told apart: what is pending is the last line,
        // unless it is a piece of a line cut short by damaged compressed data.
        if (receivedSinceEnd) {
            input.end();
            if (keeping && !input.isDamaged())
                scanner.endLine(*bytes);
            handOverLines({});
        }
        receivedSinceEnd = false;
        ended = true;
        pausedMs = 0;
    }
}
