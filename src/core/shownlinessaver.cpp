// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shownlinessaver.h"

#include "records/recordview.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QString>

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

// The hand-over is tied to takeReport, which reads on this object's thread what the writing thread
// posted.
ShownLinesSaver::ShownLinesSaver(QObject *parent)
    : QObject(parent)
    , m_handOver(this, &ShownLinesSaver::takeReport)
{
    // Outcome travels in finished() across threads, so Qt's meta-type system has to know the type.
    qRegisterMetaType<ShownLinesSaver::Outcome>();
}

ShownLinesSaver::~ShownLinesSaver()
{
    // Cancelling first makes the thread stop at its next span check instead of finishing the whole
    // log before the join returns.
    cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ShownLinesSaver::start(const RecordReader &reader, ShownLines lines, const QString &path)
{
    // start runs once per saver: assigning a new std::thread over one that is still joinable would
    // end the program.
    Q_ASSERT(!m_thread.joinable());
    // The total told with progress: the rows the loop goes through, capped at what the reader
    // holds now.
    m_total = std::min(lines.end, reader.recordCount());
    // reader, lines and path are captured by value, so the caller's copies may go away while the
    // thread runs.
    m_thread = std::thread([this, reader, lines = std::move(lines), path] {
        // The saver waits for this thread before it goes, so that it is there to be woken.
        qint64 lastDone = 0;
        // lastDone remembers the last progress posted so that the final report repeats it.
        const auto progress = [this, &lastDone](qint64 done) {
            lastDone = done;
            m_handOver.post([done](Report &report) { report.done = done; });
        };
        const Result result = write(reader, lines, path, m_cancelled, progress);
        // The final report carries the last progress together with the result.
        m_handOver.post([&](Report &report) {
            report.done = lastDone;
            report.result = result;
        });
    });
}

void ShownLinesSaver::takeReport()
{
    const std::optional<Report> report = m_handOver.take();
    // Nothing left to take: the pending report was already handled.
    if (!report) {
        return;
    }
    // Progress is emitted only when it moved; m_toldDone starts at -1 so a first report of 0 is
    // still told.
    if (report->done != m_toldDone) {
        m_toldDone = report->done;
        Q_EMIT progressChanged(m_toldDone, m_total);
    }
    // Only the final report holds a result; m_finished makes isRunning() false even before the
    // thread is joined.
    if (report->result) {
        m_finished = true;
        const Result &result = *report->result;
        m_savedLines = result.ok() ? result.value() : 0;
        Q_EMIT finished(result.ok() ? Outcome::Saved : result.problem(), result.detail());
    }
}

void ShownLinesSaver::cancel()
{
    m_cancelled.store(true, std::memory_order_relaxed);
}

bool ShownLinesSaver::isRunning() const
{
    // True from start() until finished() was emitted, even if the thread has already returned.
    return m_thread.joinable() && !m_finished;
}

ShownLinesSaver::Result ShownLinesSaver::write(const RecordReader &reader, const ShownLines &lines,
                                               const QString &path,
                                               const std::atomic<bool> &cancelled,
                                               const std::function<void(qint64)> &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Result::failure(Outcome::Failed, file.errorString());
    }
    // Rows past what the reader holds are dropped: a log that shrank to 500 lines with 800 decided
    // gives 500.
    const int decidedEnd = std::min(lines.decided.size(), reader.recordCount());
    // Without a predicate every row is decided, so the decided rows are all there is to go
    // through.
    const int end = lines.predicate ? std::min(lines.end, reader.recordCount()) : decidedEnd;
    const std::unique_ptr<RecordPredicate::Tester> tester =
        lines.predicate ? lines.predicate->tester() : nullptr;
    // A failed read means the log no longer holds the lines it had; cancelWriting drops the
    // temporary file.
    const auto changed = [&file] {
        file.cancelWriting();
        return Result::failure(Outcome::Failed,
                               tr("the log changed while its lines were being saved"));
    };
    QByteArray span;
    RecordReader::Records records;
    QString text;
    // Per line of the span, whether it is shown.
    std::vector<char> shown;
    QByteArray out;
    // A whole span is appended before the size is checked, so room beyond the flush threshold is
    // reserved.
    out.reserve(writeBytes + (1 << 20));
    qint64 saved = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto flush = [&file, &out] {
        const bool written = file.write(out) == out.size();
        out.clear();
        return written;
    };
    // With end 20000 the spans hold 8192, 8192 and 3616 lines.
    for (int first = 0; first < end; first += spanLines) {
        if (cancelled.load(std::memory_order_relaxed)) {
            file.cancelWriting();
            return Result::failure(Outcome::Cancelled);
        }
        const int count = std::min(spanLines, end - first);
        // Decided rows within this span: with 10000 decided, the span at 8192 has 1808 and the
        // span at 16384 none.
        const int decided = std::clamp(decidedEnd - first, 0, count);
        // The difference of ranks counts the decided rows shown in this span; when it is zero the
        // row-by-row lookup is skipped.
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
            if (reader.read(RecordRow(first + decided), count - decided, records) !=
                RecordReader::Status::Ok) {
                return changed();
            }
            for (int i = decided; i < count; ++i) {
                const int row = first + i;
                // marks is sorted, as binary_search needs; a marked row is kept without running
                // the test.
                if (std::binary_search(lines.marks.begin(), lines.marks.end(), row) ||
                    tester->test(RecordView(reader, records, i - decided, text))) {
                    shown[size_t(i)] = 1;
                    ++shownCount;
                }
            }
        }
        // A span without a shown line is never read as bytes.
        if (shownCount > 0) {
            if (reader.readBytes(RecordRow(first), count, span) != RecordReader::Status::Ok) {
                return changed();
            }
            const qint64 base = reader.recordStart(RecordRow(first));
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
                const qint64 from = reader.recordStart(RecordRow(first + runStart)) - base;
                // From the start of the first line of the run to the end of its last, line breaks
                // included.
                out.append(span.constData() + from,
                           int(reader.recordEnd(RecordRow(first + line - 1)) - base - from));
            }
            saved += shownCount;
        }
        // Flushing only past writeBytes keeps writes large; an uncommitted QSaveFile discards its
        // temporary file when destroyed.
        if (out.size() >= writeBytes && !flush()) {
            return Result::failure(Outcome::Failed, file.errorString());
        }
        // Progress tells the rows gone through, at most once per progressMs.
        if (sinceProgress.hasExpired(progressMs)) {
            progress(first + count);
            sinceProgress.restart();
        }
    }
    if (!out.isEmpty() && !flush()) {
        return Result::failure(Outcome::Failed, file.errorString());
    }
    // A cancel that came after the last span still leaves nothing under the path.
    if (cancelled.load(std::memory_order_relaxed)) {
        file.cancelWriting();
        return Result::failure(Outcome::Cancelled);
    }
    if (!file.commit()) {
        return Result::failure(Outcome::Failed, file.errorString());
    }
    // Progress reaches end only once the file is in place under its name.
    progress(end);
    return saved;
}
