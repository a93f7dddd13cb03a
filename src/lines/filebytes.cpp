// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filebytes.h"

#include <cerrno>
#include <unistd.h>

FileBytes::FileBytes(int fd)
    : m_fd(fd)
{}

FileBytes::~FileBytes()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 FileBytes::read(qint64 offset, char *out, qint64 size) const
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, out + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
