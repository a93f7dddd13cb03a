// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Child process for the line source tests.
//
//   lineshelper stdin               hosts a StdinLineProvider on this process's standard input
//   lineshelper stdin-unreadable    the same with a standard input that cannot be read
//   lineshelper stdin-drop-early    destroys the source as soon as the first lines arrived
//   lineshelper write PATH MS SEED  appends random lines to PATH in random pieces for MS ms
//
// The stdin modes print "ready" once set up, "line " and the percent-encoded UTF-8 of every line
// announced, "bad announcement" for any announcement that is not growth to the source's count,
// "warning " and the text of every warning the source gives the user, and "stopped" after the
// source was destroyed. SIGTERM ends the event loop, then the source is
// destroyed.

#include "lines/stdinlineprovider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace
{

int terminationPipe[2];

void onTermination(int)
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

void print(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int runStdin(int argc, char **argv, const QByteArray &mode)
{
    QCoreApplication app(argc, argv);
    if (::pipe(terminationPipe) != 0)
        return 2;
    QSocketNotifier terminated(terminationPipe[0], QSocketNotifier::Read);
    QObject::connect(&terminated, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onTermination;
    ::sigaction(SIGTERM, &action, nullptr);

    if (mode == "stdin-unreadable") {
        const int writeOnly = ::open("/dev/null", O_WRONLY);
        ::dup2(writeOnly, STDIN_FILENO);
    }

    auto provider = std::make_unique<StdinLineProvider>();
    QObject::connect(provider.get(), &LineProvider::lineCountChanged, &app,
                     [&](int newCount, int oldCount) {
                         if (newCount <= oldCount || newCount != provider->lineCount())
                             print("bad announcement");
                         for (int i = oldCount; i < newCount; ++i)
                             print("line " + provider->line(i).toUtf8().toPercentEncoding());
                         if (mode == "stdin-drop-early" && oldCount == 0) {
                             QMetaObject::invokeMethod(
                                 &app,
                                 [&] {
                                     // Lines the reader handed over meanwhile are still queued
                                     // for the source; none may reach it once it is gone.
                                     provider.reset();
                                     QCoreApplication::processEvents();
                                     QCoreApplication::sendPostedEvents();
                                     QCoreApplication::quit();
                                 },
                                 Qt::QueuedConnection);
                         }
                     });
    QObject::connect(provider.get(), &LineProvider::warning, &app,
                     [](const QString &message) { print("warning " + message.toUtf8()); });
    print("ready");
    app.exec();
    provider.reset();
    print("stopped");
    return 0;
}

QByteArray randomLine(std::mt19937 &random)
{
    static const char *const pieces[] = {"a",
                                         "b",
                                         "z",
                                         "0",
                                         "9",
                                         " ",
                                         "\t",
                                         "\r",
                                         "=",
                                         "[",
                                         "\xC3\xA9",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9F\x98\x80"};
    std::uniform_int_distribution<int> kind(0, 99);
    const int k = kind(random);
    const int length = k < 5    ? 0
                       : k < 97 ? std::uniform_int_distribution<int>(1, 200)(random)
                                : std::uniform_int_distribution<int>(1000, 30000)(random);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    QByteArray line;
    for (int i = 0; i < length; ++i)
        line += pieces[piece(random)];
    return line + '\n';
}

int runWriter(const char *path, int milliseconds, unsigned seed)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return 2;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pieceSize(1, 64 * 1024);
    std::uniform_int_distribution<int> pause(0, 3);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 2000);
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    // Pieces are cut anywhere: in the middle of a line, of a CRLF, of a multi-byte character.
    while (clock.elapsed() < milliseconds) {
        while (pending.size() < 256 * 1024)
            pending += randomLine(random);
        const int size = std::min(pieceSize(random), int(pending.size()));
        if (::write(fd, pending.constData(), size_t(size)) != size)
            return 3;
        pending.remove(0, size);
        if (pause(random) == 0)
            ::usleep(useconds_t(pauseMicroseconds(random)));
    }
    if (::write(fd, pending.constData(), size_t(pending.size())) != pending.size())
        return 3;
    return ::close(fd) == 0 ? 0 : 3;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode.startsWith("stdin"))
        return runStdin(argc, argv, mode);
    if (mode == "write" && argc == 5)
        return runWriter(argv[2], std::atoi(argv[3]), unsigned(std::strtoul(argv[4], nullptr, 10)));
    std::fprintf(stderr, "usage: lineshelper stdin|stdin-unreadable|stdin-drop-early|write\n");
    return 1;
}
