// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The log view chain over a 100 MB syslog-style log read by the file line source: how long it
// takes to parse and colour every row, to filter every row and to search the whole log for its
// last line in the background (with one thread and with one per core), how much memory
// the parse cache takes per MiB of log, and what matching the parser costs per line, also on
// lines with ANSI colours. The log is
// written and loaded once per run, untimed.
//
//   tarnview_bench_core                                 everything (about a minute)
//   tarnview_bench_core --benchmark_filter=Filter       the filter passes only

#include "core/filterproxymodel.h"
#include "core/logmodel.h"
#include "core/searcher.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "lines/filelineprovider.h"
#include "records/recordsource.h"
#include "scan/conditionpredicate.h"
#include "scan/linematcher.h"
#include "scan/lineparser.h"
#include "scan/pcrepattern.h"
#include "scan/scanpool.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include <memory>

namespace
{

constexpr qint64 logBytes = 100'000'000;

// The message of the log's last line, and of no other line: what the search looks for.
constexpr char lastLineMessage[] = "end of benchmark log";

// A syslog-style log of typical lines (about 100 bytes each) from a few hosts and daemons; every
// 23rd line reports an error. Written once per run.
class GeneratedLog
{
public:
    GeneratedLog()
        : m_path(m_dir.filePath(QStringLiteral("syslog.log")))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("Cannot write the benchmark log");
        QByteArray buffer;
        qint64 written = 0;
        for (qint64 i = 0; written + buffer.size() < logBytes; ++i) {
            appendLine(buffer, i);
            if (buffer.size() > (1 << 20)) {
                written += file.write(buffer);
                buffer.clear();
            }
        }
        buffer.append("Mar 14 23:59:59 web-01 tarnview-bench[1]: ").append(lastLineMessage);
        buffer.append('\n');
        ++m_lines;
        written += file.write(buffer);
        if (!file.flush() || written != file.size())
            qFatal("Cannot write the benchmark log");
    }

    QString path() const { return m_path; }
    double mebibytes() const { return double(QFile(m_path).size()) / (1 << 20); }
    qint64 bytes() const { return QFile(m_path).size(); }
    int lines() const { return m_lines; }
    // The lines whose message contains "error".
    int errorLines() const { return m_errorLines; }

private:
    void appendLine(QByteArray &buffer, qint64 i)
    {
        static const char *const hosts[] = {"web-01", "web-02", "web-03", "web-04", "db-01",
                                            "db-02",  "app-01", "app-02", "app-03"};
        const qint64 second = i / 12 % 86400;
        buffer.append("Mar 14 ")
            .append(QByteArray::number(second / 3600).rightJustified(2, '0'))
            .append(':')
            .append(QByteArray::number(second / 60 % 60).rightJustified(2, '0'))
            .append(':')
            .append(QByteArray::number(second % 60).rightJustified(2, '0'))
            .append(' ')
            .append(hosts[i * 7 % 9])
            .append(' ');
        const QByteArray pid = QByteArray::number(1000 + i * 37 % 30000);
        if (i % 23 == 0) {
            buffer.append("worker[").append(pid).append("]: error: request ");
            buffer.append(QByteArray::number(i)).append(" failed: connection reset by peer");
            ++m_errorLines;
        } else {
            switch (i % 5) {
            case 0:
                buffer.append("nginx[").append(pid).append("]: 10.0.4.");
                buffer.append(QByteArray::number(i % 250)).append(" GET /api/v1/items?page=");
                buffer.append(QByteArray::number(i % 113)).append(" HTTP/1.1 200 ");
                buffer.append(QByteArray::number(i * 7919 % 20000)).append(" bytes in ");
                buffer.append(QByteArray::number(i % 97)).append(" ms");
                break;
            case 1:
                buffer.append("sshd[").append(pid).append("]: Accepted publickey for deploy ");
                buffer.append("from 10.0.3.").append(QByteArray::number(i % 250)).append(" port ");
                buffer.append(QByteArray::number(32768 + i % 28000)).append(" ssh2");
                break;
            case 2:
                buffer.append("postgres[").append(pid).append("]: checkpoint complete: wrote ");
                buffer.append(QByteArray::number(i % 4000)).append(" buffers; sync files=");
                buffer.append(QByteArray::number(i % 61));
                break;
            case 3:
                buffer.append("kernel: [").append(QByteArray::number(i / 10)).append('.');
                buffer.append(QByteArray::number(i * 131 % 1000000).rightJustified(6, '0'));
                buffer.append("] eth").append(QByteArray::number(i % 2));
                buffer.append(": link up, 1000 Mbps, full duplex");
                break;
            default:
                buffer.append("CRON[").append(pid).append("]: (root) CMD (run-parts ");
                buffer.append("/etc/cron.hourly) session ").append(QByteArray::number(i));
                break;
            }
        }
        buffer.append('\n');
        ++m_lines;
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_lines = 0;
    int m_errorLines = 0;
};

// The generated log, loaded by the file line source.
struct LoadedLog
{
    GeneratedLog file;
    std::unique_ptr<FileLineProvider> provider;
};

std::unique_ptr<LoadedLog> theLoadedLog;

// Writes and loads the log on first use, running the event loop until the source has read it
// whole (the log is large enough that the read shows its progress, and its end). Kept until
// main() ends, so that every benchmark reads the same source.
const LoadedLog &loadedLog()
{
    if (!theLoadedLog) {
        theLoadedLog = std::make_unique<LoadedLog>();
        theLoadedLog->provider = std::make_unique<FileLineProvider>(theLoadedLog->file.path());
        QEventLoop loop;
        QObject::connect(theLoadedLog->provider.get(), &LineProvider::readProgressChanged, &loop,
                         [&loop](qint64 done, qint64 total) {
                             if (total > 0 && done == total)
                                 loop.quit();
                         });
        loop.exec();
        if (theLoadedLog->provider->lineCount() != theLoadedLog->file.lines())
            qFatal("The benchmark log did not load whole");
    }
    return *theLoadedLog;
}

// A syslog format: five named groups, a fixed cell colour, an automatic cell colour and a row
// colour, and one filter showing the error lines.
std::unique_ptr<LogFormat> syslogFormat()
{
    auto format = std::make_unique<LogFormat>();
    format->setParserPattern(QStringLiteral(
        R"re(^(?<time>\w{3} [ \d]\d \d\d:\d\d:\d\d) (?<host>\S+) (?<process>[\w.-]+)(?:\[(?<pid>\d+)\])?: (?<message>.*)$)re"));

    Highlight *sshd = format->addHighlight();
    sshd->setConditionText(QStringLiteral("process = sshd"));
    sshd->setBgColor(ColorValue(QColor(0xff, 0xf3, 0xc4)));

    Highlight *host = format->addHighlight();
    host->setConditionText(QStringLiteral("host ~ ^(web|db)-"));
    host->setBgColor(ColorValue::autoColor());

    Highlight *error = format->addHighlight();
    error->setConditionText(QStringLiteral("message contains error"));
    error->setScope(Row);
    error->setBgColor(ColorValue(QColor(0xff, 0xd0, 0xd0)));
    error->setFgColor(ColorValue(QColor(0x8b, 0x00, 0x00)));

    format->addFilter()->setConditionText(QStringLiteral("message contains error"));
    format->setFilterMode(ShowMatchingLines);

    for (const auto &highlight : format->highlights()) {
        if (!highlight->condition())
            qFatal("A benchmark highlight does not parse");
    }
    if (!format->filterAt(0)->condition())
        qFatal("The benchmark filter does not parse");
    return format;
}

// The resident memory of the process, which also counts the pages that malloc keeps.
double residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Asks every row for its background, the way a view walks the table; returns the coloured rows.
int touchEveryRow(const LogModel &model)
{
    int coloured = 0;
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row)
        coloured += model.data(model.index(row, 0), Qt::BackgroundRole).isValid();
    return coloured;
}

void BM_ParseCacheMemory(benchmark::State &state)
{
    const LoadedLog &log = loadedLog();
    const std::unique_ptr<LogFormat> format = syslogFormat();
    for (auto _ : state) {
        RecordSource records(log.provider.get());
        LogModel model(&records, format.get());
        const double before = residentBytes();
        benchmark::DoNotOptimize(touchEveryRow(model));
        const double after = residentBytes();
        state.counters["cache_MiB_per_log_MiB"] =
            (after - before) / (1 << 20) / log.file.mebibytes();
        state.counters["cache_bytes_per_row"] = (after - before) / model.rowCount();
        state.counters["rows"] = model.rowCount();
    }
}
BENCHMARK(BM_ParseCacheMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every row parsed and coloured once after a reset of the model.
void BM_ParseAllRows(benchmark::State &state)
{
    const LoadedLog &log = loadedLog();
    const std::unique_ptr<LogFormat> format = syslogFormat();
    RecordSource records(log.provider.get());
    LogModel model(&records, format.get());
    int coloured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.setLogFormat(format.get()); // resets the model and empties its cache
        state.ResumeTiming();
        coloured = touchEveryRow(model);
    }
    // Only the error highlight colours the time column, through its row colour.
    if (coloured != log.file.errorLines())
        state.SkipWithError("Unexpected number of coloured rows");
    state.SetItemsProcessed(state.iterations() * model.rowCount());
    state.SetBytesProcessed(state.iterations() * log.file.bytes());
}
BENCHMARK(BM_ParseAllRows)->Iterations(3)->Unit(benchmark::kMillisecond);

void checkShownRows(benchmark::State &state, int shown)
{
    if (shown != loadedLog().file.errorLines())
        state.SkipWithError("Unexpected number of shown rows");
}

// A filter pass in the background after a change of the format, with one thread and with one
// per core: every row is read, parsed and tested on the scan threads, the proxy inserts the rows
// it shows as they come in.
void BM_FilterPass(benchmark::State &state)
{
    const LoadedLog &log = loadedLog();
    const std::unique_ptr<LogFormat> format = syslogFormat();
    RecordSource records(log.provider.get());
    LogModel model(&records, format.get());
    ScanPool pool(int(state.range(0)));
    FilterProxyModel proxy(&model, format.get(), &pool);
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        format->setFilterMode(HideMatchingLines);
        state.ResumeTiming();
        format->setFilterMode(ShowMatchingLines);
        QEventLoop loop;
        QObject::connect(&proxy, &FilterProxyModel::filterProgressChanged, &loop,
                         [&loop](qint64 done, qint64 total) {
                             if (done == total)
                                 loop.quit();
                         });
        loop.exec();
        shown = proxy.rowCount();
    }
    checkShownRows(state, shown);
    state.SetItemsProcessed(state.iterations() * model.rowCount());
}
BENCHMARK(BM_FilterPass)
    ->Arg(1)
    ->Arg(QThread::idealThreadCount())
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Searching down from the first row for the condition of a highlight that only the last line
// matches: the worst case, every row is tested; with one thread and with one per core.
void BM_SearchLastLine(benchmark::State &state)
{
    const LoadedLog &log = loadedLog();
    const std::unique_ptr<LogFormat> format = syslogFormat();
    Highlight *target = format->addHighlight();
    target->setConditionText(
        QStringLiteral("message contains \"%1\"").arg(QLatin1String(lastLineMessage)));
    if (!target->condition())
        qFatal("The benchmark search highlight does not parse");

    RecordSource records(log.provider.get());
    LogModel model(&records, format.get());
    ScanPool pool(int(state.range(0)));
    Searcher searcher(&pool);
    SearchResponse response;
    const auto predicate = std::make_shared<ConditionPredicate>(
        format->parser(), std::vector<const Condition *>{target->condition()}, true);
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&searcher, &Searcher::finished, &loop,
                         [&response, &loop](const SearchResponse &found) {
                             response = found;
                             loop.quit();
                         });
        searcher.search(model.recordReader(), model.rowCount(), predicate, SearchDirection::Down,
                        RecordRow(0));
        loop.exec();
    }
    if (response != SearchResponse{SearchResponse::Match, model.rowCount() - 1})
        state.SkipWithError("The search did not find the last line");
    state.SetItemsProcessed(state.iterations() * model.rowCount());
}
BENCHMARK(BM_SearchLastLine)
    ->Arg(1)
    ->Arg(QThread::idealThreadCount())
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The parser alone against every line: QRegularExpression, which makes a match object and its
// results for each line, against the LineMatcher the model parses with, which reuses one set.
void BM_MatchParser(benchmark::State &state, bool lineMatcher)
{
    const LoadedLog &log = loadedLog();
    const std::unique_ptr<LogFormat> format = syslogFormat();
    const QRegularExpression &parser = format->parser();
    LineMatcher matcher(parser);
    const int lines = log.provider->lineCount();
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (int row = 0; row < lines; ++row) {
            const QStringRef line = log.provider->line(row);
            if (lineMatcher) {
                matched += matcher.match(line) && matcher.capturedLength(5) > 0;
            } else {
                const QRegularExpressionMatch match =
                    parser.match(line, 0, QRegularExpression::NormalMatch,
                                 QRegularExpression::DontCheckSubjectStringMatchOption);
                matched += match.hasMatch() && match.capturedLength(5) > 0;
            }
        }
    }
    if (matched != lines)
        state.SkipWithError("Not every line matched the parser");
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK_CAPTURE(BM_MatchParser, QRegularExpression, false)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchParser, LineMatcher, true)->Iterations(3)->Unit(benchmark::kMillisecond);

// The line parser over lines as a terminal program writes them, with ANSI colours (the host, the
// process and a reset each in a sequence of their own), against the same lines without: what
// taking the sequences out costs a coloured line. Plain lines pay only the parse.
void BM_ParseColouredLines(benchmark::State &state, bool coloured)
{
    const LoadedLog &log = loadedLog();
    const std::unique_ptr<LogFormat> format = syslogFormat();
    const int lines = std::min(log.provider->lineCount(), 200'000);
    QStringList texts;
    texts.reserve(lines);
    for (int row = 0; row < lines; ++row) {
        QString line = log.provider->line(row).toString();
        if (coloured) {
            // "Mar 14 00:00:00 \e[36mweb-01\e[0m \e[1;33mnginx\e[0m[1000]: …"
            const int host = line.indexOf(QLatin1Char(' '), 7) + 1;
            const int process = line.indexOf(QLatin1Char(' '), host) + 1;
            const int processEnd =
                line.indexOf(QRegularExpression(QStringLiteral("[\\[:]")), process);
            line = line.left(host) + QStringLiteral("\x1b[36m") +
                   line.mid(host, process - 1 - host) + QStringLiteral("\x1b[0m ") +
                   QStringLiteral("\x1b[1;33m") + line.mid(process, processEnd - process) +
                   QStringLiteral("\x1b[0m") + line.mid(processEnd);
        }
        texts.append(line);
    }
    LineParser parser(std::make_shared<const PcrePattern>(format->parser()),
                      format->parser().captureCount());
    std::vector<ParsedCell> cells(size_t(format->parser().captureCount()));
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const QString &line : texts)
            matched += parser.parse(line, cells.data()) && cells[4].length > 0;
    }
    if (matched != lines)
        state.SkipWithError("Not every line matched the parser");
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK_CAPTURE(BM_ParseColouredLines, plain, false)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseColouredLines, coloured, true)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theLoadedLog.reset(); // the source is a QObject: gone before the application object
    return 0;
}
