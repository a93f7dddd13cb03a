// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/logjoiner.h"

#include "lines/decompressor.h"
#include "lines/threadwaker.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// How many of the last bytes read from the live file are kept to recognise it rewritten.
constexpr int tailBytes = 4096;
// The live file is looked at this often also without a change notification, so that a missed
// one delays its lines at most this long.
constexpr std::chrono::milliseconds lookAgain(1000);

QString errnoString(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

struct LogJoiner::Live
{
    int fd = -1;
    struct stat identity = {};
    qint64 offset = 0; // how far the file was copied
    QByteArray tail;   // the last bytes copied from it, before offset
};

LogJoiner::LogJoiner(const QStringList &members, const QString &liveFile, int live, int out,
                     QObject *parent)
    : QObject(parent)
    , m_members(members)
    , m_liveFile(liveFile)
    , m_out(out)
    , m_openedLive(live)
    , m_waker(new ThreadWaker(this))
{
    connect(m_waker, &ThreadWaker::woken, this, &LogJoiner::reportReady);
    m_thread = std::thread([this] { run(); });
}

LogJoiner::~LogJoiner()
{
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_stop.store(true);
        m_wake.notify_all();
    }
    m_thread.join();
    ::close(m_out);
}

void LogJoiner::look()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_look = true;
    m_wake.notify_all();
}

std::optional<LogJoiner::Report> LogJoiner::take()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return std::exchange(m_report, std::nullopt);
}

void LogJoiner::run()
{
    m_buffer.resize(size_t(blockBytes));
    for (const QString &member : m_members) {
        struct stat status;
        if (::stat(QFile::encodeName(member).constData(), &status) == 0)
            m_state.progressTotal += status.st_size;
    }
    struct stat liveStatus;
    if (!m_liveFile.isEmpty() &&
        ::stat(QFile::encodeName(m_liveFile).constData(), &liveStatus) == 0)
        m_state.progressTotal += liveStatus.st_size;

    for (int i = 0; i < m_members.size() && !m_stop.load(); ++i)
        readMember(m_members.at(i), m_liveFile.isEmpty() && i == m_members.size() - 1);
    Live live;
    if (m_openedLive >= 0 && ::fstat(m_openedLive, &live.identity) == 0)
        live.fd = m_openedLive;
    else if (m_openedLive >= 0)
        ::close(m_openedLive);
    if (!m_liveFile.isEmpty() && !m_stop.load())
        followLive(live);
    if (m_stop.load())
        return;
    m_state.progressDone = m_state.progressTotal;
    m_state.membersRead = true;
    publish();
    while (!m_liveFile.isEmpty() && waitForLook()) {
        followLive(live);
        publish();
    }
    if (live.fd >= 0)
        ::close(live.fd);
}

bool LogJoiner::waitForLook()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    if (!m_look && !m_stop.load())
        m_wake.wait_for(locker, lookAgain);
    m_look = false;
    return !m_stop.load();
}

void LogJoiner::readMember(const QString &path, bool last)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_state.errors.append(path + QStringLiteral(": ") + file.errorString());
        publish();
        return;
    }
    struct stat status;
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode)) {
        m_state.errors.append(path + QStringLiteral(": Not a regular file"));
        publish();
        return;
    }
    char magic[Decompressor::magicBytes];
    const qint64 got = ::pread(file.handle(), magic, sizeof(magic), 0);
    const Decompressor::Method method = Decompressor::methodOf(magic, std::max<qint64>(got, 0));
    std::optional<Decompressor> decompressor;
    if (method != Decompressor::Method::None)
        decompressor.emplace(&file, method);
    qint64 lines = 0;
    bool any = false;
    // Compressed data may turn out damaged in the middle of a line: the text after the last
    // newline waits here until the line ends or the stream ends whole, so that a piece of a
    // damaged line is never shown as a line. Past a block it is written all the same.
    QByteArray pending;
    while (!m_stop.load() && !m_writeFailed) {
        const qint64 size = decompressor ? decompressor->read(m_buffer.data(), blockBytes)
                                         : file.read(m_buffer.data(), blockBytes);
        if (size <= 0)
            break;
        any = true;
        const char *data = m_buffer.data();
        const qint64 newlines = std::count(data, data + size, '\n');
        lines += newlines;
        qint64 whole = size;
        if (decompressor) {
            whole = newlines > 0 ? qint64(std::find(std::make_reverse_iterator(data + size),
                                                    std::make_reverse_iterator(data), '\n')
                                              .base() -
                                          data)
                                 : 0;
            if (newlines == 0 && pending.size() + size > blockBytes)
                whole = size;
        }
        if ((!pending.isEmpty() && whole > 0 && !write(pending.constData(), pending.size())) ||
            !write(data, whole))
            break;
        if (whole > 0)
            pending.clear();
        pending.append(data + whole, int(size - whole));
        m_state.progressDone = m_readBefore + std::min<qint64>(file.pos(), status.st_size);
        publish();
    }
    if (m_stop.load())
        return;
    const bool damaged = decompressor && decompressor->isDamaged();
    if (!damaged && !pending.isEmpty())
        write(pending.constData(), pending.size());
    if (damaged)
        m_state.damage.push_back({path, lines});
    if (!last && any)
        endLine();
    m_readBefore += status.st_size;
    m_state.progressDone = m_readBefore;
    publish();
}

// One look at the live file: what was added, a rotation by renaming (the old file is read to
// its end before the new one) or by copying and truncating.
void LogJoiner::followLive(Live &live)
{
    const QByteArray path = QFile::encodeName(m_liveFile);
    // A new file at the path is read at once: a few rounds at most, however quickly it turns.
    for (int round = 0; round < 4 && !m_stop.load() && !m_writeFailed; ++round) {
        if (live.fd < 0) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0)
                return;
            struct stat status;
            if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
                ::close(fd);
                return;
            }
            live = Live();
            live.fd = fd;
            live.identity = status;
        }
        struct stat status;
        if (::fstat(live.fd, &status) != 0)
            return;
        if (status.st_size < live.offset || !copiedTailStays(live)) {
            catchUpFromRotated(live, false);
            live.offset = 0;
            live.tail.clear();
        }
        if (!copyFromLive(live, live.fd, -1))
            return;
        struct stat atPath;
        if (::stat(path.constData(), &atPath) != 0 || sameFile(atPath, live.identity))
            return; // still the file at the path, or none there yet: the old one is kept
        // Renamed away and a new file made: what was written to the old one until now is read,
        // then the files rotated after it, then the new one.
        if (!copyFromLive(live, live.fd, -1))
            return;
        catchUpFromRotated(live, true);
        ::close(live.fd);
        live.fd = -1;
    }
}

bool LogJoiner::copiedTailStays(Live &live)
{
    if (live.tail.isEmpty())
        return true;
    QByteArray now(live.tail.size(), Qt::Uninitialized);
    const qint64 got = ::pread(live.fd, now.data(), size_t(now.size()), live.offset - now.size());
    return got == now.size() && now == live.tail;
}

// Copies the live file from live.offset to its end (the end when it was looked at, or end).
bool LogJoiner::copyFromLive(Live &live, int fd, qint64 end)
{
    if (end < 0) {
        struct stat status;
        if (::fstat(fd, &status) != 0)
            return false;
        end = status.st_size;
    }
    while (live.offset < end) {
        if (m_stop.load() || m_writeFailed)
            return false;
        const qint64 want = std::min<qint64>(blockBytes, end - live.offset);
        const ssize_t got = ::pread(fd, m_buffer.data(), size_t(want), live.offset);
        if (got <= 0)
            break; // cut short meanwhile: the next look finds out
        if (!write(m_buffer.data(), got))
            return false;
        live.offset += got;
        const int kept = int(std::min<qint64>(got, tailBytes));
        live.tail.append(m_buffer.data() + got - kept, kept);
        if (live.tail.size() > tailBytes)
            live.tail.remove(0, live.tail.size() - tailBytes);
        if (!m_state.membersRead)
            m_state.progressDone = std::min(m_state.progressTotal, m_readBefore + live.offset);
        publish();
    }
    return true;
}

// The live file was rotated while it was not looked at: renamed away (renamed) or copied away
// and truncated. Finds where it went among FILE.1, FILE.2, … (the same file, or a copy that
// holds what was read from it so far), reads the rest of it from there, then every file rotated
// after it, which were live in between and never looked at.
void LogJoiner::catchUpFromRotated(Live &live, bool renamed)
{
    if (!renamed && (live.offset == 0 || live.tail.isEmpty()))
        return;
    constexpr int mostRotated = 100;
    for (int k = 1; k <= mostRotated && !m_stop.load(); ++k) {
        const int fd = openRotated(k);
        if (fd < 0)
            return;
        struct stat status;
        bool found = false;
        if (::fstat(fd, &status) == 0) {
            if (renamed) {
                found = sameFile(status, live.identity);
            } else if (status.st_size >= live.offset) {
                QByteArray there(live.tail.size(), Qt::Uninitialized);
                found = ::pread(fd, there.data(), size_t(there.size()),
                                live.offset - there.size()) == there.size() &&
                        there == live.tail;
                if (found)
                    copyFromLive(live, fd, status.st_size);
            }
        }
        ::close(fd);
        if (!found)
            continue;
        for (int newer = k - 1; newer >= 1 && !m_stop.load(); --newer) {
            const int newerFd = openRotated(newer);
            if (newerFd < 0)
                continue;
            // The live file itself, renamed away after it was truncated: it is read as the live
            // file, and what came after it once it is found replaced at the path.
            struct stat newerStatus;
            const bool itself =
                ::fstat(newerFd, &newerStatus) == 0 && sameFile(newerStatus, live.identity);
            if (!itself) {
                Live missed;
                copyFromLive(missed, newerFd, -1);
            }
            ::close(newerFd);
            if (itself)
                break;
        }
        return;
    }
}

// FILE.k, open for reading when it is a plain regular file; -1 otherwise.
int LogJoiner::openRotated(int k) const
{
    const QByteArray path = QFile::encodeName(m_liveFile + QLatin1Char('.') + QString::number(k));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status;
    char magic[Decompressor::magicBytes];
    const qint64 got = ::pread(fd, magic, sizeof(magic), 0);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        Decompressor::methodOf(magic, std::max<qint64>(got, 0)) != Decompressor::Method::None) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool LogJoiner::write(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(m_out, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_state.errors.append(QStringLiteral("Cannot write the joined log: ") +
                                  errnoString(errno));
            m_writeFailed = true;
            publish();
            return false;
        }
        data += written;
        size -= written;
        m_state.written += written;
    }
    m_lastByte = data[-1];
    return true;
}

void LogJoiner::endLine()
{
    if (m_lastByte != '\n')
        write("\n", 1);
}

// Hands the state over; the GUI thread is woken only when it took the last one.
void LogJoiner::publish()
{
    bool announce = false;
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        if (!m_report) {
            m_report = Report();
            announce = true;
        }
        m_report->written = m_state.written;
        m_report->progressDone = m_state.progressDone;
        m_report->progressTotal = m_state.progressTotal;
        m_report->membersRead = m_state.membersRead;
        for (Damage &damage : m_state.damage)
            m_report->damage.push_back(std::move(damage));
        m_report->errors += m_state.errors;
    }
    m_state.damage.clear();
    m_state.errors.clear();
    if (announce)
        m_waker->wake();
}
