// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/cachefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// An empty directory selects the cache location, so the constructor and removeLeftovers() look in
// the same folder.
QString cacheDirectory(const QString &directory)
{
    return directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                               : directory;
}

QString errnoString(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

CacheFile::CacheFile(const QString &directory)
{
    const QString dir = cacheDirectory(directory);
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("Cannot create the folder %1").arg(dir);
        return;
    }
    // The process id and the six X's, which mkostemps() replaces with random characters, make
    // names that the joined-*-*.log pattern of removeLeftovers() matches.
    QByteArray name = QFile::encodeName(QDir(dir).filePath(
        QStringLiteral("joined-%1-XXXXXX.log").arg(QCoreApplication::applicationPid())));
    // The 4 keeps the .log suffix out of the replaced characters; O_CLOEXEC keeps programs this
    // process starts from holding a copy of the descriptor, and with it the lock.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        m_error = errnoString(errno);
        return;
    }
    // Held until the descriptor (and every copy of it) is closed, also by a crash.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A file that cannot be locked is removed at once, so none is left behind without its
        // lock.
        m_error = errnoString(errno);
        ::unlink(name.constData());
        ::close(fd);
        return;
    }
    // Set only on success: otherwise isOpen() is false and the destructor removes nothing.
    m_fd = fd;
    m_path = QFile::decodeName(name);
}

CacheFile::~CacheFile()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

int CacheFile::removeLeftovers(const QString &directory)
{
    const QDir dir(cacheDirectory(directory));
    const QStringList names =
        dir.entryList({QStringLiteral("joined-*-*.log")}, QDir::Files | QDir::Hidden);
    int removed = 0;
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Only a file whose owner is gone can be locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0) {
            // A flock() lock belongs to each open, so the open cache files of this very process
            // also fail the lock and stay.
            qInfo() << "Removed a temporary file left behind:" << dir.filePath(name);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}
