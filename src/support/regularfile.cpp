// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/regularfile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int RegularFile::openForReading(const QString &path, struct stat *status)
{
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat own;
    struct stat *const into = status ? status : &own;
    if (::fstat(fd, into) != 0 || !S_ISREG(into->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
