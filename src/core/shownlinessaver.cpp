// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shownlinessaver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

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
{
    qRegisterMetaType<ShownLinesSaver::Outcome>();
}

ShownLinesSaver::~ShownLinesSaver()
{
    cancel();
    if (m_thread) {
        m_thread->wait();
    }
}

void ShownLinesSaver::start(const LineReader &reader, const RowSet &rows, const QString &path)
{
    Q_ASSERT(!m_thread);
    const qint64 total = rows.count();
    m_thread.reset(QThread::create([this, reader, rows, path, total] {
        // Results go to the saver's thread as queued calls; the saver waits for this thread
        // before it goes, so that it is there to take them.
        const auto progress = [this, total](qint64 done) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { Q_EMIT progressChanged(done, total); },
                Qt::QueuedConnection);
        };
        const Result result = write(reader, rows, path, m_cancelled, progress);
        QMetaObject::invokeMethod(
            this, [this, result] { Q_EMIT finished(result.outcome, result.error); },
            Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("ShownLinesSaver"));
    m_thread->start();
}

void ShownLinesSaver::cancel()
{
    m_cancelled.store(true, std::memory_order_relaxed);
}

bool ShownLinesSaver::isRunning() const
{
    return m_thread && m_thread->isRunning();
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
