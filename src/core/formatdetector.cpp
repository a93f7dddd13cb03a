// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formatdetector.h"

#include "lines/linedecoder.h"
#include "lines/lineprovider.h"
#include "lines/linereader.h"
#include "scan/ansitext.h"
#include "scan/lineparser.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

constexpr qint64 ReadChunkBytes = 64 * 1024;

} // namespace

FormatDetector::FormatDetector(QObject *parent)
    : QObject(parent)
    , m_handOver(this, &FormatDetector::deliverResult)
{}

FormatDetector::~FormatDetector()
{
    cancel();
}

void FormatDetector::detect(const QString &path, const QStringList &parsers)
{
    start([path](const std::atomic_bool &cancelled) { return readFirstLines(path, cancelled); },
          parsers);
}

void FormatDetector::detect(const LineProvider &lineProvider, const QStringList &parsers)
{
    QStringList lines;
    qint64 characters = 0;
    const int count = std::min(lineProvider.lineCount(), MaximumLines);
    for (int i = 0; i < count; ++i) {
        // Whatever the source hands out, as a string of its own for the worker.
        QString line = QStringView(lineProvider.line(i)).toString();
        characters += line.size();
        if (characters > MaximumBytes) {
            break;
        }
        lines.append(std::move(line));
    }
    start([lines](const std::atomic_bool &) { return lines; }, parsers);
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

void FormatDetector::start(std::function<QStringList(const std::atomic_bool &)> readLines,
                           const QStringList &parsers)
{
    stopWorker();
    const quint64 round = m_handOver.newRound();
    m_worker = std::thread([this, round, readLines = std::move(readLines), parsers] {
        const QStringList lines = readLines(m_cancelled);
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

QStringList FormatDetector::readFirstLines(const QString &path, const std::atomic_bool &cancelled)
{
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // In chunks, to stop early once enough lines have come and to notice cancellation.
    QByteArray data;
    int newlines = 0;
    while (data.size() < MaximumBytes && newlines < MaximumLines && !cancelled) {
        const QByteArray chunk =
            file.read(std::min<qint64>(ReadChunkBytes, MaximumBytes - data.size()));
        if (chunk.isEmpty()) {
            break;
        }
        newlines += chunk.count('\n');
        data += chunk;
    }
    if (cancelled) {
        return {};
    }
    // Complete lines only, as the file source shows them: each without its line end (a CR LF
    // too), decoded by itself, which gives what decoding the whole would, as a newline never
    // cuts a character.
    QStringList lines;
    const char *line = data.constData();
    const char *const end = line + data.size();
    if (LineDecoder::startsWithByteOrderMark(line, end - line)) {
        line += 3;
    }
    while (lines.size() < MaximumLines) {
        const auto *newline =
            static_cast<const char *>(std::memchr(line, '\n', size_t(end - line)));
        if (!newline) {
            break;
        }
        const qint64 size = newline + 1 - line;
        lines.append(QString::fromUtf8(line, int(size - LineReader::lineEndBytes(line, size))));
        line = newline + 1;
    }
    return lines;
}
