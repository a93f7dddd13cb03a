// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Tarnview side of scripts/bench.sh: each step drives the real classes over one log, in a
// process of its own, and prints one line of key=value figures (seconds, rows, peak resident
// memory in KiB). The script runs the reference tools the same way and compares.
//
//   tarnview_bench_sidebyside open FILE     the file line source reads FILE until it found every
//   line tarnview_bench_sidebyside filter FILE   shows only "level = ERROR" over every row (after
//   open) tarnview_bench_sidebyside search FILE   searches from row 0 for the only line with the
//   message
//                                           "end of generated log" (after open, nothing parsed yet)
//   tarnview_bench_sidebyside follow FILE   appends lines to the followed FILE, each timed until
//   the
//                                           model has its row; FILE is cut back to its size after
//   tarnview_bench_sidebyside stdin LINES   reads standard input until the model has LINES rows
//   tarnview_bench_sidebyside run COMMAND…  runs COMMAND, its output dropped; its wall time and
//   peak
//                                           resident memory

#include "core/filterproxymodel.h"
#include "core/logmodel.h"
#include "core/searcher.h"
#include "formats/condition.h"
#include "formats/conditionio.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "lines/filelineprovider.h"
#include "lines/stdinlineprovider.h"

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

int filter(const QString &path)
{
    FileLineProvider provider(path);
    waitForLines(provider);
    const std::unique_ptr<LogFormat> format = benchFormat();
    LogModel model(&provider, format.get());
    QElapsedTimer timer;
    timer.start();
    FilterProxyModel proxy(&model, format.get());
    const int shown = proxy.rowCount();
    const double elapsed = seconds(timer);
    std::printf("seconds=%.4f rows=%d shown=%d rss_kib=%ld\n", elapsed, model.rowCount(), shown,
                peakResidentKiB());
    return 0;
}

int search(const QString &path)
{
    FileLineProvider provider(path);
    waitForLines(provider);
    const std::unique_ptr<LogFormat> format = benchFormat();
    ConditionIO::ParseResult parsed =
        ConditionIO::parse(QString::fromUtf8(searchCondition), format->columnMap());
    if (!std::holds_alternative<std::unique_ptr<Condition>>(parsed))
        fail("the search condition does not parse");
    const Condition *condition = std::get<std::unique_ptr<Condition>>(parsed).get();
    LogModel model(&provider, format.get());
    Searcher searcher;
    SearchResponse response;
    QObject::connect(&searcher, &Searcher::finished, &searcher,
                     [&response](const SearchResponse &found) { response = found; });
    QElapsedTimer timer;
    timer.start();
    searcher.search(&model, condition, SearchDirection::Down, 0);
    const double elapsed = seconds(timer);
    if (response != SearchResponse{SearchResponse::Match, model.rowCount() - 1})
        fail("the search did not find the last line, and only it");
    std::printf("seconds=%.4f rows=%d found=%d rss_kib=%ld\n", elapsed, model.rowCount(),
                response.row.value_or(-1), peakResidentKiB());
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
        LogModel model(&provider, format.get());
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
    LogModel model(provider.get(), format.get());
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
    if (step == "search")
        return search(argument);
    if (step == "follow")
        return follow(argument);
    if (step == "stdin")
        return stdinLines(argument.toInt(), sinceStart);
    std::fprintf(stderr, "usage: tarnview_bench_sidebyside open|filter|search|follow FILE\n"
                         "       tarnview_bench_sidebyside stdin LINES\n"
                         "       tarnview_bench_sidebyside run COMMAND [ARGUMENT...]\n");
    return 2;
}
