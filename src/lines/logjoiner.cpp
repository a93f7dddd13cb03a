// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/logjoiner.h"

#include "lines/decompressor.h"
#include "support/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The live file is looked at this often also without a change notification, so that a missed
// one delays its lines at most this long.
constexpr std::chrono::milliseconds lookAgain(1000);
// A renamed file still read, or a rotated file still being written, is looked at this often.
constexpr std::chrono::milliseconds lookSoon(200);
// A renamed file is read on until the new file has data or it has not grown for this long.
constexpr std::chrono::milliseconds renamedQuiet(2000);

QString errnoString(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

struct LogJoiner::Live
{
    LiveState state = LiveState::Unopened;
    int fd = -1; // open unless Unopened or UnopenedAfterCopy
    struct stat identity = {};
    Mark read; // how far it was copied
    // While nothing was read from it: where the text read before it ended, in a rotated file,
    // and the newest rotated file then, which tells when the rotation moved on.
    std::optional<Mark> before;
    struct stat chain = {};
    std::chrono::steady_clock::time_point grew; // when it last grew, or was found held
};

LogJoiner::LogJoiner(const QStringList &members, const QString &liveFile, int live,
                     const struct stat &rotated, int out, QObject *parent)
    : QObject(parent)
    , m_members(members)
    , m_liveFile(liveFile)
    , m_out(out)
    , m_openedLive(live)
    , m_rotatedWhenOpened(rotated)
    , m_walk(liveFile, m_stop,
             {[this](const char *data, qint64 size) { return write(data, size); },
              [this](const QString &path, qint64 lines) {
                  m_state.damage.push_back({path, lines});
              },
              [this] {
                  // The next text follows at once: what was written in between is lost to the
                  // set.
                  m_state.lostAfter.push_back(m_lines + (m_lastByte != '\n' ? 1 : 0));
                  publish();
              }})
    , m_handOver(this, &LogJoiner::reportReady)
{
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
    return m_handOver.take();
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

    // The rotated files as they were when the live file was opened, not as they are now: a
    // rotation since then shows, and the text read before it ends where the newest of them
    // ends.
    Live live;
    live.chain = m_rotatedWhenOpened;
    for (int i = 0; i < m_members.size() && !m_stop.load(); ++i)
        readMember(m_members.at(i), m_liveFile.isEmpty() && i == m_members.size() - 1);
    if (!m_memberEnd.tail.isEmpty())
        live.before = m_memberEnd;
    if (m_openedLive >= 0 && ::fstat(m_openedLive, &live.identity) == 0) {
        live.fd = m_openedLive;
        live.state = LiveState::Reading;
    } else if (m_openedLive >= 0)
        ::close(m_openedLive);
    if (!m_liveFile.isEmpty() && !m_stop.load())
        followLive(live);
    if (!m_stop.load()) {
        m_state.progressDone = m_state.progressTotal;
        m_state.membersRead = true;
        publish();
    }
    while (!m_liveFile.isEmpty() && waitForLook()) {
        followLive(live);
        publish();
    }
    if (live.fd >= 0)
        ::close(live.fd);
}

bool LogJoiner::isRenamed(LiveState state)
{
    return state == LiveState::RenamedFromIt || state == LiveState::RenamedFromMark;
}

bool LogJoiner::waitForLook()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    if (!m_look && !m_stop.load())
        m_wake.wait_for(locker, m_lookSoon ? lookSoon : lookAgain);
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
    // Every newline decoded is written (only the text after the last one waits), so the lines
    // decoded are the lines written meanwhile.
    const qint64 linesBefore = m_lines;
    bool any = false;
    m_memberEnd = Mark();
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
        m_memberEnd.offset += size;
        m_memberEnd.keepTail(data, size);
        qint64 whole = size;
        if (decompressor) {
            const auto *lastNewline =
                static_cast<const char *>(::memrchr(data, '\n', size_t(size)));
            whole = lastNewline ? lastNewline + 1 - data : 0;
            if (!lastNewline && pending.size() + size > blockBytes)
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
        m_state.damage.push_back({path, m_lines - linesBefore});
    if (!last && any)
        endLine();
    m_readBefore += status.st_size;
    m_state.progressDone = m_readBefore;
    publish();
}

// One look at the live file: what was added, a rotation by renaming (the old file is read on
// until the new one is taken) or by copying and truncating, and files rotated meanwhile.
void LogJoiner::followLive(Live &live)
{
    const QByteArray path = QFile::encodeName(m_liveFile);
    m_lookSoon = false;
    // A new file at the path is read at once: a few rounds at most, however quickly it turns.
    for (int round = 0; round < 4 && !m_stop.load() && !m_writeFailed; ++round) {
        if (live.state == LiveState::Unopened || live.state == LiveState::UnopenedAfterCopy) {
            struct stat status;
            const int fd = RegularFile::openForReading(m_liveFile, &status);
            if (fd < 0)
                return;
            Live next;
            next.state = LiveState::Reading;
            next.fd = fd;
            next.identity = status;
            // Its start was read from a copy of it: reading goes on after that, where a
            // truncation meanwhile shows.
            if (live.state == LiveState::UnopenedAfterCopy)
                next.read = std::move(*live.before);
            else
                next.before = std::move(live.before);
            next.chain = live.chain;
            live = std::move(next);
        }
        struct stat status;
        if (::fstat(live.fd, &status) != 0)
            return;
        if (live.state == LiveState::Reading || live.state == LiveState::Held) {
            if (live.read.offset > 0 &&
                (status.st_size < live.read.offset || !copiedTailStays(live))) {
                // Copied away and truncated: the rest is in the copy.
                live.chain = RotatedFileWalk::newest(m_liveFile);
                live.before = std::exchange(live.read, Mark());
                live.state = LiveState::Walking;
            } else if (live.read.offset == 0 && live.before) {
                // Nothing read from this file yet, so a truncation does not show in it: the
                // rotated files tell whether it was copied away (maybe more than once) meanwhile.
                const struct stat chain = RotatedFileWalk::newest(m_liveFile);
                if (!RotatedFileWalk::sameStamp(chain, live.chain))
                    live.state = LiveState::Walking;
                live.chain = chain;
            }
        }
        // A walk cut short goes on from where it got to before anything else is read.
        if (live.state == LiveState::Walking) {
            const RotatedFileWalk::Outcome walk = walkRotated(live, *live.before, false);
            if (walk == RotatedFileWalk::Outcome::Later) {
                m_lookSoon = true;
                return;
            }
            if (walk == RotatedFileWalk::Outcome::InLive)
                live.read = *std::exchange(live.before, std::nullopt);
            live.state = LiveState::Reading;
        }
        // Renamed and switched from: its walk is under way, what it gets now has no place.
        if (!isRenamed(live.state) && !copyFromLive(live))
            return;
        struct stat atPath;
        if (::stat(path.constData(), &atPath) != 0 ||
            RotatedFileWalk::sameFile(atPath, live.identity))
            return; // still the file at the path, or none there yet: the old one is kept
        if (!switchFromRenamed(live, atPath)) {
            m_lookSoon = true;
            return;
        }
    }
}

// The live file was renamed away and atPath made in its place. The program writing it may still
// write to the old file until it reopens its log: the old one is read on until the new one has
// data or the old one stopped growing for a while. Then the old one is read to its end, then
// the files rotated after it, and true is returned: the new one is to be opened.
bool LogJoiner::switchFromRenamed(Live &live, const struct stat &atPath)
{
    if (!isRenamed(live.state)) {
        const auto now = std::chrono::steady_clock::now();
        if (live.state != LiveState::Held) {
            live.state = LiveState::Held;
            live.grew = now;
        }
        if (atPath.st_size == 0 && now - live.grew < renamedQuiet)
            return false;
        // Read from since it was last rotated (or nothing was read before it): the text goes on
        // in it. Otherwise it may have been copied and truncated before it was renamed, and the
        // walk reads it in its place after that copy.
        const bool fromRenamed = live.read.offset > 0 || !live.before;
        if (fromRenamed) {
            if (!copyFromLive(live))
                return true; // stopped
            // Copied and truncated before it was renamed: the next look walks from the copy.
            if (!liveStillContinues(live))
                return false;
        }
        live.state = fromRenamed ? LiveState::RenamedFromIt : LiveState::RenamedFromMark;
        live.chain = RotatedFileWalk::newest(m_liveFile);
        if (live.read.offset > 0)
            live.before = live.read;
    }
    Mark mark = live.before.value_or(Mark());
    const Mark start = mark;
    const RotatedFileWalk::Outcome walk =
        walkRotated(live, mark, live.state == LiveState::RenamedFromIt);
    live.before = std::move(mark);
    if (walk == RotatedFileWalk::Outcome::Later) {
        // Cut short after reading on: the next walk goes on from there, found by its text.
        if (live.before->offset != start.offset || live.before->tail != start.tail)
            live.state = LiveState::RenamedFromMark;
        return false;
    }
    live.state = walk == RotatedFileWalk::Outcome::InLive ? LiveState::UnopenedAfterCopy
                                                          : LiveState::Unopened;
    ::close(live.fd);
    live.fd = -1;
    return true;
}

bool LogJoiner::copiedTailStays(const Live &live) const
{
    if (live.read.tail.isEmpty())
        return true;
    QByteArray now(live.read.tail.size(), Qt::Uninitialized);
    const qint64 got =
        ::pread(live.fd, now.data(), size_t(now.size()), live.read.offset - now.size());
    return got == now.size() && now == live.read.tail;
}

// Whether the live file, as it is now, still continues what was read from it: it holds the last
// bytes read where they were read, or, with nothing read from it yet after a rotation, no file was
// rotated since that was checked. A file at the path may be copied away, truncated and written
// anew at any moment, also between a look at it and the read that follows.
bool LogJoiner::liveStillContinues(const Live &live) const
{
    if (live.read.offset > 0)
        return copiedTailStays(live);
    return !live.before ||
           RotatedFileWalk::sameStamp(RotatedFileWalk::newest(m_liveFile), live.chain);
}

// Copies the live file from where it was read to its end (the end when it was looked at).
// A block is written only when the file still continues what was read once the block is in
// hand: read from a file truncated and written again meanwhile, it would put the new text at the
// old offsets, and the text still to be taken from the copy would be skipped. Such a block is
// dropped, and the look after finds the truncation.
bool LogJoiner::copyFromLive(Live &live)
{
    struct stat status;
    if (::fstat(live.fd, &status) != 0)
        return false;
    const qint64 end = status.st_size;
    while (live.read.offset < end) {
        if (m_stop.load() || m_writeFailed)
            return false;
        const qint64 want = std::min<qint64>(blockBytes, end - live.read.offset);
        const ssize_t got = ::pread(live.fd, m_buffer.data(), size_t(want), live.read.offset);
        if (got <= 0)
            break; // cut short meanwhile: the next look finds out
        if (!liveStillContinues(live)) {
            m_lookSoon = true;
            break;
        }
        if (!write(m_buffer.data(), got))
            return false;
        live.read.offset += got;
        live.read.keepTail(m_buffer.data(), got);
        live.before.reset();
        live.grew = std::chrono::steady_clock::now();
        if (!m_state.membersRead)
            m_state.progressDone = std::min(m_state.progressTotal, m_readBefore + live.read.offset);
        publish();
    }
    return true;
}

// The walk over the rotated files, with what it found handed over.
RotatedFileWalk::Outcome LogJoiner::walkRotated(const Live &live, Mark &mark, bool fromRenamed)
{
    const RotatedFileWalk::Outcome outcome =
        m_walk.walk({live.fd, live.identity, isRenamed(live.state)}, mark, fromRenamed);
    publish();
    return outcome;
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
        m_lines += RotatedFileWalk::newlinesIn(data, written);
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

// Hands the state over: the counts replace those waiting, what happened adds to it.
void LogJoiner::publish()
{
    m_handOver.post([this](Report &report) {
        report.written = m_state.written;
        report.progressDone = m_state.progressDone;
        report.progressTotal = m_state.progressTotal;
        report.membersRead = m_state.membersRead;
        for (Damage &damage : m_state.damage)
            report.damage.push_back(std::move(damage));
        report.lostAfter.insert(report.lostAfter.end(), m_state.lostAfter.begin(),
                                m_state.lostAfter.end());
        report.errors += m_state.errors;
    });
    m_state.lostAfter.clear();
    m_state.damage.clear();
    m_state.errors.clear();
}
