// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/rotatedfilewalk.h"

#include "lines/decompressor.h"
#include "lines/joinedlineprovider.h"
#include "support/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// A compressed file changed this recently, and cut short, may still be being written.
constexpr time_t writtenRecently = 2;

// Whether fd, read as status before, changed meanwhile or was changed a moment ago.
bool stillWritten(int fd, const struct stat &before)
{
    struct stat now;
    return ::fstat(fd, &now) != 0 || !RotatedFileWalk::sameStamp(now, before) ||
           now.st_mtim.tv_sec >= ::time(nullptr) - writtenRecently;
}

} // namespace

RotatedFileWalk::RotatedFileWalk(const QString &liveFile, const std::atomic<bool> &stop, Sink sink)
    : m_liveFile(liveFile)
    , m_stop(stop)
    , m_sink(std::move(sink))
{}

bool RotatedFileWalk::sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool RotatedFileWalk::sameStamp(const struct stat &a, const struct stat &b)
{
    return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// memchr, which glibc vectorises, is many times faster than a byte loop over the text of a log,
// whose lines are long enough.
qint64 RotatedFileWalk::newlinesIn(const char *data, qint64 size)
{
    qint64 count = 0;
    const char *end = data + size;
    for (const char *p = data;
         (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        ++count;
    return count;
}

bool RotatedFileWalk::stopped() const
{
    return m_stop.load() || m_writeFailed;
}

// Renamed away and switched from, the live file is read in its place among the rotated files,
// and the walk goes on through it to the file now at the path.
RotatedFileWalk::Outcome RotatedFileWalk::walk(const LiveFile &live, Mark &mark, bool fromRenamed)
{
    m_writeFailed = false;
    m_buffer.resize(size_t(blockBytes));
    if (!fromRenamed && mark.tail.isEmpty())
        return Outcome::NotFound;
    std::vector<RotatedFile> chain;
    if (!openChain(chain))
        return Outcome::Later;
    const auto closeAll = [&chain] {
        for (const RotatedFile &file : chain)
            ::close(file.fd);
    };
    int found = -1;
    for (int i = 0; i < int(chain.size()) && found < 0; ++i) {
        const RotatedFile &file = chain.at(size_t(i));
        if (stopped())
            break;
        if (fromRenamed && sameFile(file.status, live.identity)) {
            found = i;
            break;
        }
        Scan scan;
        if (mark.tail.isEmpty() || !scanText(file.fd, &mark, -1, -1, scan))
            continue;
        // A compressed file cut short while it is still being written is no damage yet.
        if (scan.damaged && stillWritten(file.fd, file.status)) {
            closeAll();
            return Outcome::Later;
        }
        if (scan.matches) {
            found = i;
            const qint64 to = scan.damaged ? scan.wholeLines : scan.size;
            Scan rest;
            if (to > mark.offset && scanText(file.fd, nullptr, mark.offset, to, rest))
                mark = rest.end;
            if (scan.damaged)
                m_sink.damaged(file.path, scan.lines);
        }
    }
    if (found < 0) {
        if (stopped()) {
            closeAll();
            return Outcome::NotFound;
        }
        // The next text follows at once: what was written in between is lost to the set.
        m_sink.lost();
        // Renamed away with nothing read from it: it is that next text, then the newer files.
        const auto renamedFile = std::find_if(chain.cbegin(), chain.cend(), [&live](const auto &f) {
            return live.renamed && sameFile(f.status, live.identity);
        });
        if (renamedFile == chain.cend()) {
            closeAll();
            return Outcome::NotFound;
        }
        found = int(renamedFile - chain.cbegin()) + 1;
    }
    // The file the text goes on in: the live one, or when it was renamed away the one now at the
    // path, which may have been copied away too meanwhile.
    const int next = live.renamed ? RegularFile::openForReading(m_liveFile) : live.fd;
    // Writes a rotated file's text from its start (up to to, −1: its end); mark follows it.
    const auto readFrom = [this, &mark](int fd, qint64 to) {
        Scan written;
        const bool any = scanText(fd, nullptr, 0, to, written) && written.end.offset > 0;
        if (any)
            mark = written.end;
        return any;
    };
    Outcome walk = Outcome::Done;
    for (int j = found - 1; j >= 0 && !stopped(); --j) {
        const RotatedFile &file = chain.at(size_t(j));
        if (sameFile(file.status, live.identity)) {
            // The live file itself, renamed meanwhile: it is read from its start as the live
            // file. Renamed and switched from: here is its place.
            if (!live.renamed)
                break;
            readFrom(file.fd, -1);
            continue;
        }
        // A copy of that file, made or being made, which is not truncated yet: its text is the
        // start of that file's, and that file is read on from where the copy ends. The
        // truncation that follows shows there, and the next walk goes on in the copy. Such a
        // copy is the newest rotated file; an older one that happens to start like that file
        // (a few bytes, written between two rotations) is an earlier copy and read whole.
        if (j == 0 && next >= 0 && isCopyOf(file.fd, next)) {
            if (readFrom(file.fd, -1))
                walk = Outcome::InLive;
            break;
        }
        Scan scan;
        if (Decompressor::methodOfDescriptor(file.fd) != Decompressor::Method::None) {
            // Checked whole before anything is written, so that one still being written is taken
            // only once it is complete.
            if (!scanText(file.fd, nullptr, -1, -1, scan) ||
                (scan.damaged && stillWritten(file.fd, file.status))) {
                walk = Outcome::Later;
                break;
            }
        }
        readFrom(file.fd, scan.damaged ? scan.wholeLines : -1);
        if (scan.damaged)
            m_sink.damaged(file.path, scan.lines);
    }
    if (live.renamed && next >= 0)
        ::close(next);
    closeAll();
    return walk;
}

// Opens the rotated files, newest first, and checks that they did not move on meanwhile, so that
// they are read as one state of the rotation however it turns later. False when they kept moving.
bool RotatedFileWalk::openChain(std::vector<RotatedFile> &chain)
{
    for (int attempt = 0; attempt < 3 && !m_stop.load(); ++attempt) {
        const QStringList paths = newestFirst(m_liveFile);
        bool steady = true;
        for (const QString &path : paths) {
            RotatedFile file{path, RegularFile::openForReading(path), {}};
            if (file.fd < 0 || ::fstat(file.fd, &file.status) != 0) {
                if (file.fd >= 0)
                    ::close(file.fd);
                steady = false;
                break;
            }
            chain.push_back(std::move(file));
        }
        if (steady && newestFirst(m_liveFile) == paths) {
            for (const RotatedFile &file : chain) {
                struct stat now;
                if (::stat(QFile::encodeName(file.path).constData(), &now) != 0 ||
                    !sameFile(now, file.status)) {
                    steady = false;
                    break;
                }
            }
            if (steady)
                return true;
        }
        for (const RotatedFile &file : chain)
            ::close(file.fd);
        chain.clear();
    }
    return false;
}

// Reads the text of the rotated file fd from its start (decompressed when it is compressed):
// whether expected is in it, how long it is, and from from up to to (−1: its end) writes it to
// the joined text. Returns false when stopped or when the file cannot be read.
bool RotatedFileWalk::scanText(int fd, const Mark *expected, qint64 from, qint64 to, Scan &scan)
{
    const Decompressor::Method method = Decompressor::methodOfDescriptor(fd);
    const qint64 tailStart = expected ? expected->offset - expected->tail.size() : 0;
    if (method == Decompressor::Method::None && from < 0) {
        // A plain file is only compared where the mark is.
        struct stat status;
        if (::fstat(fd, &status) != 0)
            return false;
        scan.size = status.st_size;
        if (expected && status.st_size >= expected->offset) {
            QByteArray there(expected->tail.size(), Qt::Uninitialized);
            scan.matches =
                ::pread(fd, there.data(), size_t(there.size()), tailStart) == there.size() &&
                there == expected->tail;
        }
        return true;
    }
    QFile file;
    std::optional<Decompressor> decompressor;
    if (method != Decompressor::Method::None) {
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(0))
            return false;
        decompressor.emplace(&file, method);
    }
    bool differs = false;
    qint64 pos = 0;
    for (;;) {
        if (stopped())
            return false;
        qint64 want = blockBytes;
        if (to >= 0)
            want = std::min(want, to - pos);
        if (want <= 0)
            break;
        const qint64 got = decompressor ? decompressor->read(m_buffer.data(), want)
                                        : ::pread(fd, m_buffer.data(), size_t(want), pos);
        if (got <= 0)
            break;
        const char *data = m_buffer.data();
        if (expected && !differs) {
            const qint64 a = std::max(pos, tailStart);
            const qint64 b = std::min(pos + got, expected->offset);
            differs =
                a < b && std::memcmp(data + (a - pos), expected->tail.constData() + (a - tailStart),
                                     size_t(b - a)) != 0;
        }
        if (const auto *lastNewline =
                static_cast<const char *>(::memrchr(data, '\n', size_t(got)))) {
            scan.lines += newlinesIn(data, got);
            scan.wholeLines = pos + (lastNewline + 1 - data);
        }
        if (from >= 0 && pos + got > from) {
            const qint64 begin = std::max(from, pos);
            if (!m_sink.write(data + (begin - pos), pos + got - begin)) {
                m_writeFailed = true;
                return false;
            }
        }
        scan.end.keepTail(data, got);
        pos += got;
        // Compared, and nothing to write: the rest of a file that is not it does not matter.
        if (differs && from < 0)
            break;
    }
    scan.size = pos;
    scan.end.offset = pos;
    scan.damaged = decompressor && decompressor->isDamaged();
    scan.matches = expected && !differs && pos >= expected->offset;
    return true;
}

// Whether fd, a plain rotated file, is the start of the file original as it is now: a copy being
// made of it, or made and not truncated yet.
bool RotatedFileWalk::isCopyOf(int fd, int original)
{
    struct stat copy;
    struct stat status;
    if (Decompressor::methodOfDescriptor(fd) != Decompressor::Method::None ||
        ::fstat(fd, &copy) != 0 || ::fstat(original, &status) != 0 || copy.st_size == 0 ||
        copy.st_size > status.st_size)
        return false; // an empty one holds nothing, and the files newer than it are still read
    const qint64 size = std::min<qint64>(copy.st_size, tailBytes);
    QByteArray a(int(size), Qt::Uninitialized);
    QByteArray b(int(size), Qt::Uninitialized);
    return ::pread(fd, a.data(), size_t(size), copy.st_size - size) == size &&
           ::pread(original, b.data(), size_t(size), copy.st_size - size) == size && a == b;
}

// The rotated files, newest first: FILE.1, FILE.2, … then the dated ones from the latest.
QStringList RotatedFileWalk::newestFirst(const QString &liveFile)
{
    QStringList chain = JoinedLineProvider::findRotatedFiles(liveFile);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

struct stat RotatedFileWalk::newest(const QString &liveFile)
{
    struct stat status = {};
    const QStringList chain = newestFirst(liveFile);
    if (!chain.isEmpty() && ::stat(QFile::encodeName(chain.constFirst()).constData(), &status) != 0)
        status = {};
    return status;
}

void RotatedFileWalk::Mark::keepTail(const char *data, qint64 size)
{
    const int kept = int(std::min<qint64>(size, tailBytes));
    tail.append(data + size - kept, kept);
    if (tail.size() > tailBytes)
        tail.remove(0, tail.size() - tailBytes);
}
