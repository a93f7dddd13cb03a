// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shownlinessaver.h"

#include "lines/threadwaker.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace
{

// Lines read together: a span of the log read at once, of which the shown lines are kept. Spans
// without a shown line are not read.
constexpr int spanLines = 8192;
// Written once this much has gathered.
constexpr int writeBytes = 4 << 20;
// Progress is told no more often than this.
constexpr qint64 progressMs = 100;

} // namespace

ShownLinesSaver::ShownLinesSaver(QObject *parent)
    : QObject(parent)
    , m_waker(new ThreadWaker(this))
{
    qRegisterMetaType<ShownLinesSaver::Outcome>();
    connect(m_waker, &ThreadWaker::woken, this, &ShownLinesSaver::takeReport);
}

ShownLinesSaver::~ShownLinesSaver()
{
    cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ShownLinesSaver::start(const LineReader &reader, const RowSet &rows, const QString &path)
{
    Q_ASSERT(!m_thread.joinable());
    m_total = rows.count();
    m_thread = std::thread([this, reader, rows, path] {
        // The saver waits for this thread before it goes, so that it is there to be woken.
        const auto progress = [this](qint64 done) {
            {
                const std::lock_guard<std::mutex> locker(m_mutex);
                m_done = done;
            }
            m_waker->wake();
        };
        const Result result = write(reader, rows, path, m_cancelled, progress);
        {
            const std::lock_guard<std::mutex> locker(m_mutex);
            m_result = result;
        }
        m_waker->wake();
    });
}

void ShownLinesSaver::takeReport()
{
    qint64 done = 0;
    std::optional<Result> result;
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        done = m_done;
        result = std::exchange(m_result, std::nullopt);
    }
    if (done != m_toldDone) {
        m_toldDone = done;
        Q_EMIT progressChanged(done, m_total);
    }
    if (result) {
        m_finished = true;
        Q_EMIT finished(result->outcome, result->error);
    }
}

void ShownLinesSaver::cancel()
{
    m_cancelled.store(true, std::memory_order_relaxed);
}

bool ShownLinesSaver::isRunning() const
{
    return m_thread.joinable() && !m_finished;
}

ShownLinesSaver::Result ShownLinesSaver::write(const LineReader &reader, const RowSet &rows,
                                               const QString &path,
                                               const std::atomic<bool> &cancelled,
                                               const std::function<void(qint64)> &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {Outcome::Failed, file.errorString()};
    }
    const int end = std::min(rows.size(), reader.lineCount());
    const LineIndex &index = reader.index();
    QByteArray span;
    QByteArray out;
    out.reserve(writeBytes + (1 << 20));
    qint64 done = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto flush = [&file, &out] {
        const bool written = file.write(out) == out.size();
        out.clear();
        return written;
    };
    for (int first = 0; first < end; first += spanLines) {
        if (cancelled.load(std::memory_order_relaxed)) {
            file.cancelWriting();
            return {Outcome::Cancelled, {}};
        }
        const int count = std::min(spanLines, end - first);
        const int shown = rows.rank(first + count) - rows.rank(first);
        if (shown == 0) {
            continue;
        }
        if (reader.readBytes(first, count, span) != LineReader::Status::Ok) {
            file.cancelWriting();
            return {Outcome::Failed, tr("the log changed while its lines were being saved")};
        }
        const qint64 base = index.lineStart(first);
        if (shown == count) {
            out.append(span);
        } else {
            // Neighbouring shown lines are copied together.
            int line = first;
            while (line < first + count) {
                if (!rows.contains(line)) {
                    ++line;
                    continue;
                }
                const int runStart = line;
                while (line < first + count && rows.contains(line)) {
                    ++line;
                }
                const qint64 from = index.lineStart(runStart) - base;
                out.append(span.constData() + from, int(index.lineEnd(line - 1) - base - from));
            }
        }
        done += shown;
        if (out.size() >= writeBytes && !flush()) {
            return {Outcome::Failed, file.errorString()};
        }
        if (sinceProgress.hasExpired(progressMs)) {
            progress(done);
            sinceProgress.restart();
        }
    }
    if (!out.isEmpty() && !flush()) {
        return {Outcome::Failed, file.errorString()};
    }
    if (cancelled.load(std::memory_order_relaxed)) {
        file.cancelWriting();
        return {Outcome::Cancelled, {}};
    }
    if (!file.commit()) {
        return {Outcome::Failed, file.errorString()};
    }
    progress(done);
    return {Outcome::Saved, {}};
}
