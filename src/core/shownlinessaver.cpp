// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shownlinessaver.h"

#include "support/threadwaker.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// Lines read together: a span of the log read at once, of which the shown lines are kept. Spans
// without a shown line are not read as bytes.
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

void ShownLinesSaver::start(const LineReader &reader, ShownLines lines, const QString &path)
{
    Q_ASSERT(!m_thread.joinable());
    m_total = std::min(lines.end, reader.lineCount());
    m_thread = std::thread([this, reader, lines = std::move(lines), path] {
        // The saver waits for this thread before it goes, so that it is there to be woken.
        const auto progress = [this](qint64 done) {
            {
                const std::lock_guard<std::mutex> locker(m_mutex);
                m_done = done;
            }
            m_waker->wake();
        };
        const Result result = write(reader, lines, path, m_cancelled, progress);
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
        m_savedLines = result->ok() ? result->value() : 0;
        Q_EMIT finished(result->ok() ? Outcome::Saved : result->problem(), result->detail());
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

ShownLinesSaver::Result ShownLinesSaver::write(const LineReader &reader, const ShownLines &lines,
                                               const QString &path,
                                               const std::atomic<bool> &cancelled,
                                               const std::function<void(qint64)> &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Result::failure(Outcome::Failed, file.errorString());
    }
    const int decidedEnd = std::min(lines.decided.size(), reader.lineCount());
    const int end = lines.predicate ? std::min(lines.end, reader.lineCount()) : decidedEnd;
    const std::unique_ptr<LinePredicate::Tester> tester =
        lines.predicate ? lines.predicate->tester() : nullptr;
    const LineIndex &index = reader.index();
    const auto changed = [&file] {
        file.cancelWriting();
        return Result::failure(Outcome::Failed,
                               tr("the log changed while its lines were being saved"));
    };
    QByteArray span;
    LineReader::Lines text;
    // Per line of the span, whether it is shown.
    std::vector<char> shown;
    QByteArray out;
    out.reserve(writeBytes + (1 << 20));
    qint64 saved = 0;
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
            return Result::failure(Outcome::Cancelled);
        }
        const int count = std::min(spanLines, end - first);
        const int decided = std::clamp(decidedEnd - first, 0, count);
        int shownCount =
            decided > 0 ? lines.decided.rank(first + decided) - lines.decided.rank(first) : 0;
        shown.assign(size_t(count), 0);
        if (shownCount > 0) {
            for (int i = 0; i < decided; ++i) {
                shown[size_t(i)] = lines.decided.contains(first + i);
            }
        }
        if (decided < count) {
            // Not decided yet: the filters' test decides here, as it would in the table.
            if (reader.read(first + decided, count - decided, text) != LineReader::Status::Ok) {
                return changed();
            }
            for (int i = decided; i < count; ++i) {
                const int row = first + i;
                const int at = i - decided;
                const QStringView line(text.text.constData() + text.starts[size_t(at)],
                                       text.starts[size_t(at) + 1] - text.starts[size_t(at)]);
                if (std::binary_search(lines.marks.begin(), lines.marks.end(), row) ||
                    tester->test(row, line)) {
                    shown[size_t(i)] = 1;
                    ++shownCount;
                }
            }
        }
        if (shownCount > 0) {
            if (reader.readBytes(first, count, span) != LineReader::Status::Ok) {
                return changed();
            }
            const qint64 base = index.lineStart(first);
            // Neighbouring shown lines are copied together.
            int line = 0;
            while (line < count) {
                if (!shown[size_t(line)]) {
                    ++line;
                    continue;
                }
                const int runStart = line;
                while (line < count && shown[size_t(line)]) {
                    ++line;
                }
                const qint64 from = index.lineStart(first + runStart) - base;
                out.append(span.constData() + from,
                           int(index.lineEnd(first + line - 1) - base - from));
            }
            saved += shownCount;
        }
        if (out.size() >= writeBytes && !flush()) {
            return Result::failure(Outcome::Failed, file.errorString());
        }
        if (sinceProgress.hasExpired(progressMs)) {
            progress(first + count);
            sinceProgress.restart();
        }
    }
    if (!out.isEmpty() && !flush()) {
        return Result::failure(Outcome::Failed, file.errorString());
    }
    if (cancelled.load(std::memory_order_relaxed)) {
        file.cancelWriting();
        return Result::failure(Outcome::Cancelled);
    }
    if (!file.commit()) {
        return Result::failure(Outcome::Failed, file.errorString());
    }
    progress(end);
    return saved;
}
