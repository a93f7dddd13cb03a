// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filebytes.h"

#include <unistd.h>

FileBytes::FileBytes(int fd)
    : m_fd(fd)
{}

FileBytes::~FileBytes()
{
    // A negative descriptor counts as none, so a FileBytes made from a failed open closes nothing.
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 FileBytes::read(qint64 offset, char *out, qint64 size) const
{
    return readFile(m_fd, offset, out, size);
}
