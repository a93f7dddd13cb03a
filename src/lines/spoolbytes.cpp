// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/spoolbytes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Enough pieces for everything a process could hold in memory; only the list itself is reserved.
constexpr size_t mostPieces = 1 << 16;

} // namespace

// A negative memoryBytes is taken as zero, so spooling goes to the temporary file from the first
// append on, if one can be made.
SpoolBytes::SpoolBytes(qint64 memoryBytes)
    : m_memoryBytes(std::max<qint64>(memoryBytes, 0))
{
    // Only the pointer list is reserved here. emplace_back below then never reallocates it, so a
    // reader indexing m_pieces never sees it move. The check against mostPieces keeps that true.
    m_pieces.reserve(mostPieces);
}

SpoolBytes::~SpoolBytes()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SpoolBytes::append(const char *data, qint64 size, QString *error)
{
    while (size > 0) {
        // The file is opened only once memory holds m_memoryBytes, and is tried only once: after a
        // failure every later byte stays in memory. The check runs between pieces, so memory fills
        // up to a piece boundary. For example, with 1.5 MiB allowed, the second piece still fills
        // to 2 MiB before the file opens.
        if (m_fd.load() < 0 && m_size >= m_memoryBytes && !m_fileFailed && !openFile(error))
            m_fileFailed = true;
        const int fd = m_fd.load();
        if (fd >= 0) {
            // The file holds the bytes from m_inMemory on, and m_inMemory stops growing once it is
            // open. So stream byte m_size lands at file offset m_size − m_inMemory.
            const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(m_size - m_inMemory));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                if (error)
                    *error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            m_size += written;
            data += written;
            size -= written;
            // A partial write loops to write the rest.
            continue;
        }
        // A remainder of zero means the last piece is full, or there is none yet, so a new one is
        // allocated.
        const qint64 inPiece = m_inMemory.load() % pieceBytes;
        if (inPiece == 0) {
            if (m_pieces.size() == mostPieces) {
                if (error)
                    *error = QStringLiteral("Out of memory");
                return false;
            }
            m_pieces.emplace_back(new char[size_t(pieceBytes)]);
        }
        const qint64 taken = std::min(size, pieceBytes - inPiece);
        std::memcpy(m_pieces.back().get() + inPiece, data, size_t(taken));
        // The bytes are copied before m_inMemory grows, so a reader that loads the count finds
        // them in place.
        m_inMemory += taken;
        m_size += taken;
        data += taken;
        size -= taken;
    }
    return true;
}

qint64 SpoolBytes::read(qint64 offset, char *out, qint64 size) const
{
    // Both values are loaded once, so one split between memory and file holds for the whole read.
    const qint64 inMemory = m_inMemory.load();
    const int fd = m_fd.load();
    qint64 done = 0;
    while (done < size && offset + done < inMemory) {
        const qint64 at = offset + done;
        // Taken is bounded by the bytes wanted, the room left in the piece and the end of memory.
        // For example, offset 1 MiB − 10 and size 30 take 10 bytes from piece 0, then 20 from
        // piece 1.
        const qint64 taken = std::min({size - done, pieceBytes - at % pieceBytes, inMemory - at});
        std::memcpy(out + done, m_pieces[size_t(at / pieceBytes)].get() + at % pieceBytes,
                    size_t(taken));
        done += taken;
    }
    if (done < size && fd >= 0) {
        const qint64 got = readFile(fd, offset + done - inMemory, out + done, size - done);
        // The bytes already copied from memory are still returned when the file read fails.
        if (got < 0)
            return done > 0 ? done : -1;
        done += got;
    }
    return done;
}

bool SpoolBytes::openFile(QString *error)
{
    const QByteArray directory = QFile::encodeName(QDir::tempPath());
    int fd = -1;
#ifdef O_TMPFILE
    // O_TMPFILE makes an unnamed file that disappears with its last descriptor.
    fd = ::open(directory.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        QByteArray name = directory + "/tarnview-stdin-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        // Removing the name at once leaves the file reachable only through fd.
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0 && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    m_fd.store(fd);
    return fd >= 0;
}
