// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// How long the file line source takes to open a 100 MB log until it has found every line, and how
// much memory the loaded log costs per MiB of file.
//
//   tarnview_bench_lines                        both (memory first, in a fresh process)
//   tarnview_bench_lines --benchmark_filter=Memory

#include "lines/filelineprovider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{

constexpr qint64 logBytes = 100'000'000;

// A log of typical lines (about 100 bytes each), written once per run.
class GeneratedLog
{
public:
    GeneratedLog()
        : m_path(m_dir.filePath(QStringLiteral("bench.log")))
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("Cannot write the benchmark log");
        QByteArray buffer;
        qint64 written = 0;
        for (qint64 i = 0; written < logBytes; ++i) {
            buffer.append("2026-01-01 12:")
                .append(QByteArray::number(i / 60 % 60).rightJustified(2, '0'))
                .append(':')
                .append(QByteArray::number(i % 60).rightJustified(2, '0'))
                .append(i % 17 == 0 ? " WARN  [worker-" : " INFO  [worker-")
                .append(QByteArray::number(i % 7))
                .append("] request ")
                .append(QByteArray::number(i))
                .append(" handled in ")
                .append(QByteArray::number(i * 7919 % 1000))
                .append(" ms ")
                .append(QByteArray("/api/v1/items?page=").append(QByteArray::number(i % 113)))
                .append(QByteArray(int(i * 31 % 40), 'x'))
                .append('\n');
            if (buffer.size() > (1 << 20) || written + buffer.size() >= logBytes) {
                written += file.write(buffer);
                buffer.clear();
            }
        }
    }
    QString path() const { return m_path; }
    double mebibytes() const { return double(QFile(m_path).size()) / (1 << 20); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

const GeneratedLog &generatedLog()
{
    static const GeneratedLog log;
    return log;
}

// Opens the log and runs the event loop until the source has read it whole: the log is large
// enough that the read shows its progress, and its end.
int load(FileLineProvider &provider)
{
    QEventLoop loop;
    QObject::connect(&provider, &LineProvider::readProgressChanged, &loop,
                     [&loop](qint64 done, qint64 total) {
                         if (total > 0 && done == total)
                             loop.quit();
                     });
    loop.exec();
    return provider.lineCount();
}

// Resident memory of this process in KiB, by the name of its line in /proc/self/status.
double statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void BM_FileLineProviderMemory(benchmark::State &state)
{
    const GeneratedLog &log = generatedLog();
    for (auto _ : state) {
        const double rssBefore = statusKiB("VmRSS:");
        const double heapBefore = heapBytes();
        FileLineProvider provider(log.path());
        benchmark::DoNotOptimize(load(provider));
        const double rssAfter = statusKiB("VmRSS:");
        const double heapAfter = heapBytes();
        state.counters["resident_MiB_per_log_MiB"] =
            (rssAfter - rssBefore) / 1024 / log.mebibytes();
        state.counters["heap_MiB_per_log_MiB"] =
            (heapAfter - heapBefore) / (1 << 20) / log.mebibytes();
        state.counters["lines"] = provider.lineCount();
    }
}
BENCHMARK(BM_FileLineProviderMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FileLineProviderOpen(benchmark::State &state)
{
    const GeneratedLog &log = generatedLog();
    for (auto _ : state) {
        FileLineProvider provider(log.path());
        benchmark::DoNotOptimize(load(provider));
    }
    state.SetBytesProcessed(state.iterations() * QFile(log.path()).size());
}
BENCHMARK(BM_FileLineProviderOpen)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
