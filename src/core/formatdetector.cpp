// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formatdetector.h"

#include "lines/lineprovider.h"
#include "lines/linereader.h"
#include "scan/ansitext.h"
#include "scan/lineparser.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

// Lines read and decoded together.
constexpr int ReadLines = 64;

} // namespace

FormatDetector::FormatDetector(QObject *parent)
    : QObject(parent)
    , m_handOver(this, &FormatDetector::deliverResult)
{}

FormatDetector::~FormatDetector()
{
    cancel();
}

void FormatDetector::detect(const LineProvider &lineProvider, const QStringList &parsers)
{
    stopWorker();
    const quint64 round = m_handOver.newRound();
    m_worker = std::thread([this, round, reader = lineProvider.reader(), parsers] {
        const QStringList lines = readFirstLines(reader, m_cancelled);
        const int best = bestParser(lines, parsers, m_cancelled);
        if (m_cancelled) {
            return;
        }
        // The detector waits for this thread before it is destroyed, so the hand-over is there.
        m_handOver.post(round, [best, count = int(lines.size())](Result &result) {
            result = Result{best, count};
        });
    });
}

void FormatDetector::cancel()
{
    m_handOver.newRound();
    stopWorker();
}

void FormatDetector::stopWorker()
{
    m_cancelled = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_cancelled = false;
}

void FormatDetector::deliverResult()
{
    // A result of a detection abandoned since was dropped with its round.
    if (const std::optional<Result> result = m_handOver.take()) {
        Q_EMIT detected(result->parserIndex, result->lineCount);
    }
}

int FormatDetector::bestParser(const QStringList &lines, const QStringList &parsers,
                               const std::atomic_bool &cancelled)
{
    int best = -1;
    int bestMatches = 0;
    int bestColumns = 0;
    for (int i = 0; i < parsers.size(); ++i) {
        // A copy of its own: compiled, and matched, on this thread only.
        const QRegularExpression parser(parsers.at(i));
        const int columns = parser.captureCount();
        if (!parser.isValid() || columns < 2) {
            continue;
        }
        int matches = 0;
        QString withoutEscapes;
        for (const QString &line : lines) {
            if (cancelled) {
                return -1;
            }
            // As the table will parse it: without its escape sequences.
            const bool escaped =
                LineParser::hasControlCharactersToReplace(line) && AnsiText::hasEscape(line);
            if (escaped) {
                AnsiText::strip(line, withoutEscapes);
            }
            if (parser.match(escaped ? withoutEscapes : line).hasMatch()) {
                ++matches;
            }
        }
        if (matches > bestMatches ||
            (matches == bestMatches && matches > 0 && columns > bestColumns)) {
            best = i;
            bestMatches = matches;
            bestColumns = columns;
        }
    }
    // At least half of the lines.
    return best >= 0 && 2 * qint64(bestMatches) >= qint64(lines.size()) ? best : -1;
}

QStringList FormatDetector::readFirstLines(const LineReader &reader,
                                           const std::atomic_bool &cancelled)
{
    const LineIndex &index = reader.index();
    int count = reader.lineCount();
    if (count > 0 && index.isLastLineUnfinished()) {
        --count;
    }
    count = std::min(count, MaximumLines);
    // The lines end in order: those within the bytes looked at come first.
    while (count > 0 && index.lineEnd(count - 1) > MaximumBytes) {
        --count;
    }
    QStringList lines;
    LineReader::Lines text;
    // A few lines at a time, to notice cancellation.
    for (int first = 0; first < count && !cancelled; first += ReadLines) {
        const int n = std::min(ReadLines, count - first);
        if (reader.read(first, n, text) != LineReader::Status::Ok) {
            return {};
        }
        for (int i = 0; i < n; ++i) {
            lines.append(text.text.mid(text.starts[size_t(i)],
                                       text.starts[size_t(i) + 1] - text.starts[size_t(i)]));
        }
    }
    if (cancelled) {
        return {};
    }
    return lines;
}
