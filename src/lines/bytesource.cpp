// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/bytesource.h"

#include <cerrno>
#include <unistd.h>

ByteSource::ByteSource() = default;
ByteSource::~ByteSource() = default;

qint64 ByteSource::readFile(int fd, qint64 offset, char *out, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, out + done, size_t(size - done), off_t(offset + done));
        // A signal interrupted the read: the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        // An error after some bytes returns those bytes; −1 only when none came.
        if (got < 0)
            return done > 0 ? done : -1;
        // End of file: fewer than size bytes are returned.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
