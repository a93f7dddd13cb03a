// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/handover.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

class LineProvider;
class LineReader;

/**
 * Tells which of a list of parsers fits a log, from the log's first lines: the one that matches
 * the most of them, if it matches at least half. The lines are read through the line source's
 * reader, decoded as the table shows them, and the parsers tried, on a worker thread of the
 * detector's own, which gets copies of everything it uses.
 *
 * Owned by the main controller. Emits detected() once for each detection that is not abandoned,
 * on the thread the detector lives on. Starting another detection, cancel() and the destructor
 * abandon the one running; its worker stops within a line, and is waited for.
 */
class FormatDetector : public QObject
{
    Q_OBJECT
public:
    // At most this many of the first lines are looked at, from at most the first MaximumBytes
    // bytes of the log.
    static constexpr int MaximumLines = 1000;
    static constexpr int MaximumBytes = 1 << 20;

    explicit FormatDetector(QObject *parent = nullptr);
    ~FormatDetector() override;

    // Tries the parsers on the first complete lines that the source holds now (readFirstLines()
    // of its reader, read on the worker).
    void detect(const LineProvider &lineProvider, const QStringList &parsers);
    // Abandons the detection running, if any: it reports nothing.
    void cancel();

    // The index of the parser that matches the most lines, ties going to the one with more
    // capturing groups, then to the first; -1 when none matches at least half of the lines or
    // there are none, and once cancelled is set. A parser that does not compile, or that has
    // fewer than two capturing groups, is not tried: one column is what any line gives.
    static int bestParser(const QStringList &lines, const QStringList &parsers,
                          const std::atomic_bool &cancelled);
    // The first complete lines of reader, each as its source shows it: at most MaximumLines of
    // them, ending within its first MaximumBytes bytes. An unfinished last line (still being
    // written) is left out. None once cancelled is set, or when the log changed under the read.
    static QStringList readFirstLines(const LineReader &reader, const std::atomic_bool &cancelled);

Q_SIGNALS:
    // The result of the last detection started: the index of the parser that fits, or -1, and
    // the number of lines looked at.
    void detected(int parserIndex, int lineCount);

private:
    struct Result
    {
        int parserIndex = -1;
        int lineCount = 0;
    };

    void stopWorker();
    void deliverResult();

    std::thread m_worker;
    std::atomic_bool m_cancelled{false};
    // A round per detection, so that the result of an abandoned one, which may still be on its
    // way, is dropped.
    HandOver<Result> m_handOver;
};
