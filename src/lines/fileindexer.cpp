// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/fileindexer.h"

#include "lines/filebytes.h"
#include "lines/linescanner.h"
#include "lines/spoolbytes.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// How many of the file's first and last bytes read are kept to recognise a file rewritten in
// place.
constexpr int sampleBytes = 4096;
// How long after a change of the modification time alone the file is looked at again.
constexpr std::chrono::milliseconds recheck(50);
// One read adds at most one line per byte (plus a few cut lines), so stopping here keeps the
// line count within an int.
constexpr int mostLinesBeforeRead =
    std::numeric_limits<int>::max() - 2 * int(FileIndexer::readBytes);

QByteArray readSample(const FileBytes &file, qint64 offset, qint64 size)
{
    QByteArray sample(int(size), Qt::Uninitialized);
    const qint64 got = file.read(offset, sample.data(), size);
    sample.resize(int(std::max<qint64>(got, 0)));
    return sample;
}

bool isContinuationByte(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many bytes at the end of text are the start of a UTF-8 character still to be completed: a
// lead byte followed by fewer continuation bytes than it announces, as the UTF-8 decoder holds
// them back; 0 when the text ends with a whole character or with bytes that are no start of one.
int incompleteCharacterBytes(const QByteArray &text)
{
    for (int back = 1; back <= std::min(3, int(text.size())); ++back) {
        const auto byte = uchar(text.at(text.size() - back));
        if (isContinuationByte(byte))
            continue;
        const int needed = byte >= 0xC2 && byte < 0xE0   ? 2
                           : byte >= 0xE0 && byte < 0xF0 ? 3
                           : byte >= 0xF0 && byte < 0xF5 ? 4
                                                         : 0;
        return needed > back ? back : 0;
    }
    return 0;
}

} // namespace

struct FileIndexer::State
{
    std::shared_ptr<FileBytes> file;
    quint64 round = 0; // of the hand-over
    LineScanner scanner;
    QByteArray head;             // the first bytes read
    QByteArray tail;             // the last bytes read, before scanner.scanned()
    qint64 modified = -1;        // the modification time when scanned() was the file's size
    qint64 suspectModified = -1; // another one seen with the same size, to be looked at again
    bool replaced = false;
    QString readError;
    bool tooManyLines = false; // to be told
    bool tooManyLinesTold = false;
    int handedLines = 0;         // the lines of the last hand-over
    qint64 handedUnfinished = 0; // and where its unfinished last line ended, if it had one
    // The text of a file whose size reads as 0 while it holds some, read whole: its lines are
    // read from here.
    std::shared_ptr<SpoolBytes> snapshot;
    qint64 handedReadToEnd = -1; // and the size it was read to the end of, if it was
};

FileIndexer::FileIndexer(QObject *parent)
    : QObject(parent)
    , m_handOver(this, &FileIndexer::reportReady)
    , m_state(std::make_unique<State>())
{
    m_thread = std::thread([this] { run(); });
}

FileIndexer::~FileIndexer()
{
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_command.stop = true;
        m_wake.notify_all();
    }
    m_thread.join();
}

void FileIndexer::follow(std::shared_ptr<FileBytes> file)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_command.round = m_handOver.newRound();
    m_command.newFile = true;
    m_command.file = std::move(file);
    m_command.look = true;
    m_wake.notify_all();
}

void FileIndexer::stopFollowing()
{
    follow(nullptr);
}

void FileIndexer::look(bool reread)
{
    std::unique_lock<std::mutex> locker(m_mutex);
    m_command.look = true;
    m_command.reread = m_command.reread || reread;
    m_wake.notify_all();
}

std::optional<FileIndexer::Report> FileIndexer::take()
{
    return m_handOver.take();
}

void FileIndexer::run()
{
    State &state = *m_state;
    for (;;) {
        bool reread = false;
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            while (!m_command.stop && !m_command.look) {
                // A modification time that changed without the size is looked at again.
                if (state.suspectModified < 0)
                    m_wake.wait(locker);
                else if (m_wake.wait_for(locker, recheck) == std::cv_status::timeout)
                    m_command.look = true;
            }
            if (m_command.stop)
                break;
            if (m_command.newFile) {
                state.file = std::move(m_command.file);
                state.round = m_command.round;
                state.scanner.clear();
                state.head.clear();
                state.tail.clear();
                state.modified = -1;
                state.suspectModified = -1;
                state.replaced = false;
                state.readError.clear();
                state.tooManyLines = false;
                state.tooManyLinesTold = false;
                state.handedLines = 0;
                state.handedUnfinished = 0;
                state.snapshot.reset();
                state.handedReadToEnd = -1;
                m_command.newFile = false;
            }
            reread = m_command.reread;
            m_command.look = false;
            m_command.reread = false;
        }
        if (!state.file)
            continue;
        if (reread && state.scanner.scanned() > 0) {
            state.replaced = true;
        }
        lookAtFile();
    }
    state.file.reset();
}

bool FileIndexer::commandWaiting()
{
    std::unique_lock<std::mutex> locker(m_mutex);
    return m_command.stop || m_command.newFile;
}

void FileIndexer::lookAtFile()
{
    State &state = *m_state;
    struct stat status;
    if (::fstat(state.file->descriptor(), &status) != 0)
        return;
    const qint64 size = status.st_size;
    const qint64 modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    // A file whose size reads as 0 while it holds text (the kernel's files under /proc and /sys)
    // tells neither how much it holds nor when that changes: it is read to its end once, and
    // again only when a read of its lines asks for it.
    if (state.snapshot) {
        if (state.replaced)
            readSnapshot();
        return;
    }
    if (state.replaced || (state.scanner.scanned() > 0 && replacedInPlace(size, modified))) {
        // Readers of the old lines learn that they are stale; the new ones read the same open
        // file through bytes of their own.
        state.file->markStale();
        const int fd = ::fcntl(state.file->descriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return;
        state.file = std::make_shared<FileBytes>(fd);
        state.scanner.clear();
        state.head.clear();
        state.tail.clear();
        state.suspectModified = -1;
        state.replaced = true;
    }
    if (size == 0 && state.scanner.scanned() == 0 && holdsTextWithoutSize()) {
        readSnapshot();
        return;
    }
    const qint64 start = state.scanner.scanned();
    const bool showProgress = size - start > progressBytes;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    bool complete = true;
    while (state.scanner.scanned() < size) {
        if (state.scanner.index().lineCount() > mostLinesBeforeRead) {
            state.tooManyLines = !state.tooManyLinesTold;
            state.tooManyLinesTold = true;
            break;
        }
        if (commandWaiting()) {
            complete = false;
            break;
        }
        if (!state.scanner.scan(*state.file, size, readBytes)) {
            // The file shrank under the read (look again at once), or cannot be read.
            const int error = errno;
            if (::fstat(state.file->descriptor(), &status) == 0 && status.st_size < size)
                look();
            else
                state.readError = QString::fromLocal8Bit(std::strerror(error));
            complete = false;
            break;
        }
        if (sinceHandOver.elapsed() >= handOverMs) {
            handOver(showProgress ? state.scanner.scanned() - start : 0,
                     showProgress ? size - start : 0);
            sinceHandOver.restart();
        }
    }
    if (complete && state.suspectModified < 0)
        state.modified = modified;
    // The reads do not move the descriptor's position; it is set to how far the file was read,
    // which is where tools that watch a process's progress on a file look.
    ::lseek(state.file->descriptor(), state.scanner.scanned(), SEEK_SET);
    takeSamples();
    // Read to its end, the file's text after its last newline is shown as an unfinished line,
    // less the start of a character still being written.
    qint64 unfinishedEnd = 0;
    const qint64 lineStart = state.scanner.index().end();
    if (complete && state.scanner.scanned() == size && size > lineStart) {
        unfinishedEnd = state.scanner.scanned();
        unfinishedEnd -=
            incompleteCharacterBytes(readSample(*state.file, std::max(lineStart, unfinishedEnd - 3),
                                                std::min<qint64>(3, unfinishedEnd - lineStart)));
    }
    handOver(showProgress ? size - start : 0, showProgress ? size - start : 0, unfinishedEnd,
             complete && state.scanner.scanned() == size ? size : -1);
}

// Whether the file, whose size reads as 0, has a first byte all the same: it then holds text that
// no size tells. A read that fails (one that would wait, as the descriptor does not) is told.
bool FileIndexer::holdsTextWithoutSize()
{
    State &state = *m_state;
    char first;
    const qint64 got = state.file->read(0, &first, 1);
    if (got < 0) {
        state.readError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Written meanwhile, an ordinary file would now have a size.
    struct stat status;
    return got == 1 && ::fstat(state.file->descriptor(), &status) == 0 && status.st_size == 0;
}

// Reads the file to its end into a snapshot of its own and finds its lines, handing them over as
// it goes; the text after the last newline is the unfinished last line.
void FileIndexer::readSnapshot()
{
    State &state = *m_state;
    state.snapshot = std::make_shared<SpoolBytes>();
    state.scanner.clear();
    QByteArray buffer(int(readBytes), Qt::Uninitialized);
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    bool complete = false;
    while (!commandWaiting()) {
        const qint64 got = state.file->read(state.snapshot->size(), buffer.data(), readBytes);
        if (got < 0)
            state.readError = QString::fromLocal8Bit(std::strerror(errno));
        complete = got == 0;
        if (got <= 0 || !state.snapshot->append(buffer.constData(), got, &state.readError))
            break;
        state.scanner.scan(*state.snapshot, state.snapshot->size(), got);
        if (sinceHandOver.elapsed() >= handOverMs) {
            handOver(0, 0);
            sinceHandOver.restart();
        }
    }
    const qint64 end = state.snapshot->size();
    handOver(0, 0, complete && end > state.scanner.index().end() ? end : 0, complete ? end : -1);
}

// Whether the file was rewritten in place since the last look: cut shorter, its first or last
// bytes before the old size changed, or the same size with another modification time.
bool FileIndexer::replacedInPlace(qint64 size, qint64 modified)
{
    State &state = *m_state;
    const qint64 scanned = state.scanner.scanned();
    if (size < scanned)
        return true;
    if (readSample(*state.file, 0, state.head.size()) != state.head)
        return true;
    if (readSample(*state.file, scanned - state.tail.size(), state.tail.size()) != state.tail)
        return true;
    if (size != scanned || state.modified < 0 || modified == state.modified) {
        state.suspectModified = -1;
        return false;
    }
    // A write in progress may have set the time and not yet the size: only a time that stays
    // when looked at again tells a rewrite.
    if (modified == state.suspectModified)
        return true;
    state.suspectModified = modified;
    return false;
}

void FileIndexer::takeSamples()
{
    State &state = *m_state;
    const qint64 scanned = state.scanner.scanned();
    const qint64 sample = std::min<qint64>(sampleBytes, scanned);
    if (state.head.size() < sample)
        state.head = readSample(*state.file, 0, sample);
    state.tail = readSample(*state.file, scanned - sample, sample);
}

void FileIndexer::handOver(qint64 progressDone, qint64 progressTotal, qint64 unfinishedEnd,
                           qint64 readToEnd)
{
    State &state = *m_state;
    const int cuts = state.scanner.takeCuts();
    const int lines = state.scanner.index().lineCount();
    // While a read goes on, an unfinished line handed over before stays until lines are found
    // after it: the line count never goes down while the file only grows.
    if (unfinishedEnd == 0 && !state.replaced && lines == state.handedLines)
        unfinishedEnd = state.handedUnfinished;
    if (!state.replaced && cuts == 0 && state.readError.isEmpty() && !state.tooManyLines &&
        progressTotal == 0 && lines == state.handedLines &&
        unfinishedEnd == state.handedUnfinished && readToEnd == state.handedReadToEnd)
        return;
    // The snapshot is made outside the lock, which the GUI thread takes too.
    std::shared_ptr<const ByteSource> bytes = state.file;
    if (state.snapshot)
        bytes = state.snapshot;
    LineReader reader(state.scanner.index().snapshot(unfinishedEnd), std::move(bytes),
                      LineReader::Terminators::Stripped);
    const bool posted = m_handOver.post(state.round, [&](Report &report) {
        report.replaced = report.replaced || state.replaced;
        report.reader = std::move(reader);
        report.cutLines += cuts;
        if (!state.readError.isEmpty())
            report.readError = state.readError;
        report.tooManyLines = report.tooManyLines || state.tooManyLines;
        // A long read hands its end (done == total) over last; a short read after it, before
        // the report was taken, leaves that end to be told.
        if (progressTotal > 0 || report.progressTotal == 0) {
            report.progressDone = progressDone;
            report.progressTotal = progressTotal;
        }
        report.readToEnd = readToEnd;
    });
    if (!posted)
        return;
    state.handedLines = lines;
    state.handedUnfinished = unfinishedEnd;
    state.handedReadToEnd = readToEnd;
    state.replaced = false;
    state.readError.clear();
    state.tooManyLines = false;
}
