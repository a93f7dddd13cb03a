// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Tarnview side of scripts/bench.sh: each step drives the real classes over one log, in a
// process of its own, and prints one line of key=value figures (seconds, rows, peak resident
// memory in KiB). The script runs the reference tools the same way and compares. The filter and
// search steps use the threads that TARNVIEW_SCAN_THREADS gives (one per core without it).
//
//   tarnview_bench_sidebyside open FILE          the file line source reads FILE until it found
//                                                every line
//   tarnview_bench_sidebyside filter FILE        after open, "level = ERROR" (show matching) is
//                                                set: first rows shown, every row decided, the
//                                                longest time the event loop did not run
//   tarnview_bench_sidebyside openfiltered FILE  FILE opened with that filter active: every line
//                                                read and decided, the longest time without an
//                                                answer
//   tarnview_bench_sidebyside search FILE        searches from row 0 for the only line with the
//                                                message "end of generated log" (after open)
//   tarnview_bench_sidebyside follow FILE        appends lines to the followed FILE, each timed
//                                                until the model has its row; FILE is cut back
//   tarnview_bench_sidebyside stdin LINES        reads standard input until the model has LINES
//                                                rows
//   tarnview_bench_sidebyside marks FILE         with the filter decided: 100,000 lines marked
//                                                at once and unmarked, one at a time, F2 through
//                                                every mark, and the filter decided again with
//                                                and without the marks
//   tarnview_bench_sidebyside save FILE          with the filter decided: the shown lines saved
//                                                to FILE.saved
//   tarnview_bench_sidebyside run COMMAND…       runs COMMAND, its output dropped; its wall time
//                                                and peak resident memory

#include "core/filterproxymodel.h"
#include "core/linemarks.h"
#include "core/logmodel.h"
#include "core/searcher.h"
#include "core/shownlinessaver.h"
#include "formats/condition.h"
#include "formats/conditionio.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "lines/filelineprovider.h"
#include "lines/stdinlineprovider.h"
#include "records/recordsource.h"
#include "scan/conditionpredicate.h"
#include "scan/scanpool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

const char parserPattern[] =
    R"(^(?<date>\S+) (?<time>\S+) (?<app>\w+)\[(?<pid>\d+)\] (?<level>\w+)\s+(?<msg>.*)$)";
const char filterCondition[] = "level = ERROR";
const char searchCondition[] = R"(msg contains "end of generated log")";
constexpr int followedLines = 5;

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "tarnview_bench_sidebyside: %s\n", message);
    std::exit(1);
}

// The peak resident memory of this process so far, in KiB.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

std::unique_ptr<LogFormat> benchFormat()
{
    auto format = std::make_unique<LogFormat>();
    format->setParserPattern(QString::fromUtf8(parserPattern));
    Filter *filter = format->addFilter();
    filter->setConditionText(QString::fromUtf8(filterCondition));
    if (!filter->condition())
        fail("the filter does not parse");
    format->setFilterMode(ShowMatchingLines);
    return format;
}

// Runs the event loop until the source has read the whole log: the logs are large enough that the
// read shows its progress, and its end.
void waitForLines(LineProvider &provider)
{
    QEventLoop loop;
    QObject::connect(&provider, &LineProvider::readProgressChanged, &loop,
                     [&loop](qint64 done, qint64 total) {
                         if (total > 0 && done == total)
                             loop.quit();
                     });
    QTimer::singleShot(600000, &loop, [] { fail("the log was not read in time"); });
    loop.exec();
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

int open(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    FileLineProvider provider(path);
    waitForLines(provider);
    const double elapsed = seconds(timer);
    std::printf("seconds=%.4f lines=%d rss_kib=%ld\n", elapsed, provider.lineCount(),
                peakResidentKiB());
    return 0;
}

// Measures the longest time the event loop did not come round while it runs: a precise timer
// ticks every millisecond, and the longest time between two ticks is what a window would have
// gone without an answer.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.start();
        });
        m_sinceTick.start();
        m_timer.start();
    }
    double longestSeconds() const { return double(m_longest) / 1e9; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Runs the event loop until the proxy has decided about every row of the model.
void waitForFilter(FilterProxyModel &proxy, LogModel &model, double *firstRows,
                   const QElapsedTimer &timer)
{
    QEventLoop loop;
    QObject::connect(&proxy, &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (*firstRows < 0)
            *firstRows = seconds(timer);
    });
    QObject::connect(&proxy, &FilterProxyModel::filterProgressChanged, &loop,
                     [&](qint64 done, qint64 total) {
                         if (done == total && total == model.rowCount())
                             loop.quit();
                     });
    QTimer::singleShot(600000, &loop, [] { fail("the filter did not end in time"); });
    loop.exec();
}

// The filter applied to a log that is read: until the first matching rows are shown and until
// every row is decided, the longest time without an answer meanwhile, with the threads the
// environment gives (TARNVIEW_SCAN_THREADS).
int filter(const QString &path)
{
    FileLineProvider provider(path);
    waitForLines(provider);
    const std::unique_ptr<LogFormat> format = benchFormat();
    const FilterMode mode = format->filterMode();
    format->setFilterMode(mode == ShowMatchingLines ? HideMatchingLines : ShowMatchingLines);
    format->filterAt(0)->setConditionText(QString());
    ScanPool pool;
    RecordSource records(&provider);
    LogModel model(&records, format.get());
    FilterProxyModel proxy(&model, format.get(), &pool);
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    format->setFilterMode(mode);
    format->filterAt(0)->setConditionText(QString::fromUtf8(filterCondition));
    double firstRows = -1;
    waitForFilter(proxy, model, &firstRows, timer);
    const double elapsed = seconds(timer);
    std::printf("seconds=%.4f first=%.4f gap=%.4f rows=%d shown=%d threads=%d rss_kib=%ld\n",
                elapsed, firstRows, gaps.longestSeconds(), model.rowCount(), proxy.rowCount(),
                pool.threadCount(), peakResidentKiB());
    return 0;
}

// The log opened with the filter active from the start: until every line is read and decided,
// and the longest time without an answer meanwhile.
int openFiltered(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    GapMeter gaps;
    const std::unique_ptr<LogFormat> format = benchFormat();
    ScanPool pool;
    FileLineProvider provider(path);
    RecordSource records(&provider);
    LogModel model(&records, format.get());
    FilterProxyModel proxy(&model, format.get(), &pool);
    double firstRows = -1;
    bool read = false;
    QEventLoop loop;
    QObject::connect(&provider, &LineProvider::readProgressChanged, &loop,
                     [&](qint64 done, qint64 total) {
                         read = total > 0 && done == total;
                         if (read && !proxy.isFiltering())
                             loop.quit();
                     });
    QObject::connect(&proxy, &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (firstRows < 0)
            firstRows = seconds(timer);
    });
    QObject::connect(&proxy, &FilterProxyModel::filterProgressChanged, &loop,
                     [&](qint64 done, qint64 total) {
                         if (read && done == total)
                             loop.quit();
                     });
    QTimer::singleShot(600000, &loop, [] { fail("the filtered log was not read in time"); });
    loop.exec();
    std::printf("seconds=%.4f first=%.4f gap=%.4f rows=%d shown=%d threads=%d rss_kib=%ld\n",
                seconds(timer), firstRows, gaps.longestSeconds(), model.rowCount(),
                proxy.rowCount(), pool.threadCount(), peakResidentKiB());
    return 0;
}

// The time until the proxy has decided every row again after its filter changed.
double redecide(FilterProxyModel &proxy, LogModel &model, LogFormat &format)
{
    format.filterAt(0)->setConditionText(QString());
    QElapsedTimer timer;
    timer.start();
    format.filterAt(0)->setConditionText(QString::fromUtf8(filterCondition));
    double firstRows = -1;
    waitForFilter(proxy, model, &firstRows, timer);
    return seconds(timer);
}

// What marks cost on a log with the filter decided: marking 100,000 lines spread over it in one
// go and unmarking them (each with the proxy taking the marked lines in), toggling single lines,
// going from mark to mark, and the filter deciding every row with the marks and without.
int marks(const QString &path)
{
    FileLineProvider provider(path);
    waitForLines(provider);
    const std::unique_ptr<LogFormat> format = benchFormat();
    ScanPool pool;
    RecordSource records(&provider);
    LogModel model(&records, format.get());
    FilterProxyModel proxy(&model, format.get(), &pool);
    LineMarks lineMarks;
    proxy.setLineMarks(&lineMarks);
    double firstRows = -1;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    waitForFilter(proxy, model, &firstRows, sinceOpen);
    const double scan = redecide(proxy, model, *format);

    constexpr int marked = 100000;
    const int rows = model.rowCount();
    std::vector<int> spread;
    for (int i = 0; i < marked; ++i)
        spread.push_back(int(qint64(i) * rows / marked));
    QElapsedTimer timer;
    timer.start();
    lineMarks.toggle(spread);
    const double mark = seconds(timer);
    const int shownMarked = proxy.rowCount();
    timer.start();
    int steps = 0;
    for (std::optional<int> row = lineMarks.next(-1); steps < marked; ++steps)
        row = lineMarks.next(*row);
    const double next = seconds(timer);
    const double scanMarked = redecide(proxy, model, *format);
    timer.start();
    lineMarks.toggle(spread);
    const double unmark = seconds(timer);
    timer.start();
    constexpr int singles = 1000;
    for (int i = 0; i < singles; ++i)
        lineMarks.toggle({spread[size_t(i)] + 1});
    const double single = seconds(timer) / singles;
    std::printf("seconds=%.4f mark=%.4f unmark=%.4f single=%.6f next=%.6f scan=%.4f "
                "scan_marked=%.4f rows=%d shown_marked=%d rss_kib=%ld\n",
                mark + unmark, mark, unmark, single, next, scan, scanMarked, rows, shownMarked,
                peakResidentKiB());
    return 0;
}

// The shown lines of a log with the filter decided, saved to FILE.saved.
int save(const QString &path)
{
    FileLineProvider provider(path);
    waitForLines(provider);
    const std::unique_ptr<LogFormat> format = benchFormat();
    ScanPool pool;
    RecordSource records(&provider);
    LogModel model(&records, format.get());
    FilterProxyModel proxy(&model, format.get(), &pool);
    double firstRows = -1;
    QElapsedTimer timer;
    timer.start();
    waitForFilter(proxy, model, &firstRows, timer);
    timer.start();
    ShownLinesSaver saver;
    QEventLoop loop;
    QObject::connect(&saver, &ShownLinesSaver::finished, &loop,
                     [&loop](ShownLinesSaver::Outcome outcome, const QString &error) {
                         if (outcome != ShownLinesSaver::Outcome::Saved)
                             fail(qPrintable(QStringLiteral("the save failed: ") + error));
                         loop.quit();
                     });
    saver.start(model.recordReader(), proxy.shownLines(), path + QStringLiteral(".saved"));
    loop.exec();
    std::printf("seconds=%.4f shown=%d rss_kib=%ld\n", seconds(timer), proxy.rowCount(),
                peakResidentKiB());
    return 0;
}

int search(const QString &path)
{
    FileLineProvider provider(path);
    waitForLines(provider);
    const std::unique_ptr<LogFormat> format = benchFormat();
    const ConditionIO::ParseResult parsed =
        ConditionIO::parse(QString::fromUtf8(searchCondition), format->columnMap());
    const Condition *condition = std::get_if<Condition>(&parsed);
    if (!condition)
        fail("the search condition does not parse");
    RecordSource records(&provider);
    LogModel model(&records, format.get());
    ScanPool pool;
    Searcher searcher(&pool);
    SearchResponse response;
    QEventLoop loop;
    QObject::connect(&searcher, &Searcher::finished, &loop,
                     [&response, &loop](const SearchResponse &found) {
                         response = found;
                         loop.quit();
                     });
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    searcher.search(model.recordReader(), model.rowCount(),
                    std::make_shared<ConditionPredicate>(
                        format->parser(), std::vector<const Condition *>{condition}, true),
                    SearchDirection::Down, RecordRow(0));
    loop.exec();
    const double elapsed = seconds(timer);
    if (response != SearchResponse{SearchResponse::Match, model.rowCount() - 1})
        fail("the search did not find the last line, and only it");
    std::printf("seconds=%.4f gap=%.4f rows=%d found=%d threads=%d rss_kib=%ld\n", elapsed,
                gaps.longestSeconds(), model.rowCount(), response.row.value_or(-1),
                pool.threadCount(), peakResidentKiB());
    return 0;
}

int follow(const QString &path)
{
    const qint64 size = QFile(path).size();
    std::vector<double> delays;
    {
        FileLineProvider provider(path);
        waitForLines(provider);
        const std::unique_ptr<LogFormat> format = benchFormat();
        RecordSource records(&provider);
        LogModel model(&records, format.get());
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
        if (fd < 0)
            fail("cannot append to the log");
        for (int i = 0; i < followedLines; ++i) {
            const QByteArray line = "2026-12-31 23:59:59.999 app[1] INFO  followed line " +
                                    QByteArray::number(i) + '\n';
            const int wanted = model.rowCount() + 1;
            QEventLoop loop;
            QObject::connect(&model, &QAbstractItemModel::rowsInserted, &loop, [&] {
                if (model.rowCount() >= wanted)
                    loop.quit();
            });
            QTimer::singleShot(10000, &loop, [&] { fail("an appended line did not arrive"); });
            QElapsedTimer timer;
            timer.start();
            if (::write(fd, line.constData(), size_t(line.size())) != line.size())
                fail("cannot append to the log");
            loop.exec();
            delays.push_back(seconds(timer));
        }
        ::close(fd);
    }
    // The log is shared by the other steps: back to what it was.
    if (!QFile::resize(path, size))
        fail("cannot cut the log back to its size");
    std::sort(delays.begin(), delays.end());
    std::printf("seconds=%.6f median=%.6f rss_kib=%ld\n", delays.back(), delays[delays.size() / 2],
                peakResidentKiB());
    return 0;
}

int stdinLines(int lines, const QElapsedTimer &sinceStart)
{
    auto provider = std::make_unique<StdinLineProvider>();
    const std::unique_ptr<LogFormat> format = benchFormat();
    RecordSource records(provider.get());
    LogModel model(&records, format.get());
    QEventLoop loop;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (model.rowCount() >= lines)
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, [] { fail("the piped lines did not all arrive"); });
    if (lines > 0)
        loop.exec();
    std::printf("seconds=%.4f rows=%d rss_kib=%ld\n", seconds(sinceStart), model.rowCount(),
                peakResidentKiB());
    std::fflush(stdout);
    // The reader may be waiting for input that never comes; the figure is taken.
    ::_exit(0);
}

int run(char **command)
{
    // What the command prints goes through a pipe that is read and dropped: given /dev/null,
    // grep would stop at its first match.
    int output[2];
    if (::pipe(output) != 0)
        fail("cannot make a pipe");
    timespec start, end;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child < 0)
        fail("cannot fork");
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execvp(command[0], command);
        std::perror(command[0]);
        ::_exit(127);
    }
    ::close(output[1]);
    std::vector<char> buffer(1 << 16);
    while (::read(output[0], buffer.data(), buffer.size()) > 0) {
    }
    ::close(output[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        fail("cannot wait for the command");
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const double elapsed =
        double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    std::printf("seconds=%.4f rss_kib=%ld status=%d\n", elapsed, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QByteArray step = argc > 2 ? QByteArray(argv[1]) : QByteArray();
    if (step == "run")
        return run(argv + 2);
    QCoreApplication app(argc, argv);
    const QString argument = QString::fromLocal8Bit(argv[argc > 2 ? 2 : 0]);
    if (step == "open")
        return open(argument);
    if (step == "filter")
        return filter(argument);
    if (step == "openfiltered")
        return openFiltered(argument);
    if (step == "search")
        return search(argument);
    if (step == "follow")
        return follow(argument);
    if (step == "stdin")
        return stdinLines(argument.toInt(), sinceStart);
    if (step == "marks")
        return marks(argument);
    if (step == "save")
        return save(argument);
    std::fprintf(stderr, "usage: tarnview_bench_sidebyside "
                         "open|filter|openfiltered|search|follow|marks|save FILE\n"
                         "       tarnview_bench_sidebyside stdin LINES\n"
                         "       tarnview_bench_sidebyside run COMMAND [ARGUMENT...]\n");
    return 2;
}
