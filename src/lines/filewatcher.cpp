// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filewatcher.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

FileWatcher::FileWatcher(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &FileWatcher::onDirectoryChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatcher::onFileChanged);
}

FileWatcher::~FileWatcher()
{
    releaseFile();
}

void FileWatcher::setFileName(const QString &path)
{
    if (path == m_fileName)
        return;
    if (!m_fileName.isEmpty()) {
        unwatchFile();
        releaseFile();
        m_watcher->removePath(QFileInfo(m_fileName).absolutePath());
    }
    m_fileName = path;
    m_watcher->addPath(QFileInfo(m_fileName).absolutePath());
    m_fileExists = currentIdentity().has_value();
    if (m_fileExists) {
        holdFile();
        watchFile();
    }
}

void FileWatcher::onDirectoryChanged()
{
    const std::optional<FileIdentity> identity = currentIdentity();
    if (m_fileExists && identity == m_fileIdentity)
        return;
    if (m_fileExists) {
        // Gone, or another file now stands at the path.
        qInfo() << m_fileName << "has been deleted";
        m_fileExists = false;
        unwatchFile();
        releaseFile();
        Q_EMIT fileDeleted();
    }
    if (identity) {
        qInfo() << m_fileName << "has been created";
        m_fileExists = true;
        holdFile();
        watchFile();
        Q_EMIT fileCreated();
    }
}

void FileWatcher::onFileChanged()
{
    // The system drops its watch when the file is moved or deleted. When the same file stands at
    // the path again (renamed away and back), watch it again; anything else is for the directory
    // notification to sort out.
    if (m_fileExists && !isFileWatched() && currentIdentity() == m_fileIdentity)
        watchFile();
    Q_EMIT fileChanged();
}

// Looks at the disk each time: no cached file information.
std::optional<FileIdentity> FileWatcher::currentIdentity() const
{
    return FileIdentity::ofPath(m_fileName);
}

void FileWatcher::holdFile()
{
    releaseFile();
#ifdef Q_OS_UNIX
#ifdef O_PATH
    const int flags = O_PATH | O_CLOEXEC; // neither reads nor blocks, whatever the file is
#else
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif
    m_heldFile = ::open(QFile::encodeName(m_fileName).constData(), flags);
    if (const std::optional<FileIdentity> held = FileIdentity::ofDescriptor(m_heldFile)) {
        m_fileIdentity = *held;
        return;
    }
#endif
    m_fileIdentity = currentIdentity().value_or(FileIdentity{});
}

void FileWatcher::releaseFile()
{
#ifdef Q_OS_UNIX
    if (m_heldFile >= 0)
        ::close(m_heldFile);
#endif
    m_heldFile = -1;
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
