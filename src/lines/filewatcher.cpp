// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filewatcher.h"

#include <QDebug>
#include <QFileInfo>
#include <QFileSystemWatcher>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileWatcher::FileWatcher(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &FileWatcher::onDirectoryChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::fileChanged);
}

FileWatcher::~FileWatcher() = default;

void FileWatcher::setFileName(const QString &path)
{
    if (path == m_fileName)
        return;
    if (!m_fileName.isEmpty()) {
        unwatchFile();
        m_watcher->removePath(QFileInfo(m_fileName).absolutePath());
    }
    m_fileName = path;
    m_watcher->addPath(QFileInfo(m_fileName).absolutePath());
    const std::optional<FileIdentity> identity = currentIdentity();
    m_fileExists = identity.has_value();
    if (m_fileExists) {
        m_fileIdentity = *identity;
        watchFile();
    }
}

void FileWatcher::onDirectoryChanged()
{
    const std::optional<FileIdentity> identity = currentIdentity();
    if (m_fileExists && identity && *identity == m_fileIdentity) {
        // Renamed away and back: the system watch went with the first rename, so watch it again
        // and let the source catch up with whatever was written meanwhile.
        if (!isFileWatched()) {
            watchFile();
            Q_EMIT fileChanged();
        }
        return;
    }
    if (m_fileExists) {
        // Gone, or another file now stands at the path.
        qInfo() << m_fileName << "has been deleted";
        m_fileExists = false;
        unwatchFile();
        Q_EMIT fileDeleted();
    }
    if (identity) {
        qInfo() << m_fileName << "has been created";
        m_fileExists = true;
        m_fileIdentity = *identity;
        watchFile();
        Q_EMIT fileCreated();
    }
}

// Looks at the disk each time: no cached file information.
std::optional<FileWatcher::FileIdentity> FileWatcher::currentIdentity() const
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(m_fileName).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
#else
    if (!QFileInfo::exists(m_fileName))
        return std::nullopt;
    return FileIdentity{};
#endif
}

void FileWatcher::watchFile()
{
    // Drop a stale entry first: the system watch may still hold the file that was replaced.
    unwatchFile();
    m_watcher->addPath(m_fileName);
}

void FileWatcher::unwatchFile()
{
    if (isFileWatched())
        m_watcher->removePath(m_fileName);
}

// A directory standing at the path is watched too, and listed as one.
bool FileWatcher::isFileWatched() const
{
    return m_watcher->files().contains(m_fileName) || m_watcher->directories().contains(m_fileName);
}
