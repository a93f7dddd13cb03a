// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/handover.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

class LineProvider;

/**
 * Tells which of a list of parsers fits a log, from the log's first lines: the one that matches
 * the most of them, if it matches at least half. The lines are read and the parsers tried on a
 * worker thread of the detector's own, which gets copies of everything it uses.
 *
 * Owned by the main controller. Emits detected() once for each detection that is not abandoned,
 * on the thread the detector lives on. Starting another detection, cancel() and the destructor
 * abandon the one running; its worker stops within a line, and is waited for.
 */
class FormatDetector : public QObject
{
    Q_OBJECT
public:
    // At most this many of the first lines are looked at, and of a file at most its first
    // MaximumBytes bytes.
    static constexpr int MaximumLines = 1000;
    static constexpr int MaximumBytes = 1 << 20;

    explicit FormatDetector(QObject *parent = nullptr);
    ~FormatDetector() override;

    // Reads the first complete lines of the file at path, as UTF-8 with U+FFFD for invalid
    // bytes, straight from the file on the worker, and tries the parsers on them.
    void detect(const QString &path, const QStringList &parsers);
    // Tries the parsers on the first lines that the source holds now, at most MaximumLines of
    // them and MaximumBytes characters; they are copied here.
    void detect(const LineProvider &lineProvider, const QStringList &parsers);
    // Abandons the detection running, if any: it reports nothing.
    void cancel();

    // The index of the parser that matches the most lines, ties going to the one with more
    // capturing groups, then to the first; -1 when none matches at least half of the lines or
    // there are none, and once cancelled is set. A parser that does not compile, or that has
    // fewer than two capturing groups, is not tried: one column is what any line gives.
    static int bestParser(const QStringList &lines, const QStringList &parsers,
                          const std::atomic_bool &cancelled);
    // The first complete lines of the file, without their newlines: at most MaximumLines of
    // them, from its first MaximumBytes bytes. None for anything but a readable regular file
    // (a named pipe would block the reader), and once cancelled is set.
    static QStringList readFirstLines(const QString &path, const std::atomic_bool &cancelled);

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

    void start(std::function<QStringList(const std::atomic_bool &)> readLines,
               const QStringList &parsers);
    void stopWorker();
    void deliverResult();

    std::thread m_worker;
    std::atomic_bool m_cancelled{false};
    // A round per detection, so that the result of an abandoned one, which may still be on its
    // way, is dropped.
    HandOver<Result> m_handOver;
};
