// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filelineprovider.h"

#include "lines/filebytes.h"
#include "lines/fileindexer.h"
#include "lines/filewatcher.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Why the path is not opened at all: opening a named pipe for reading waits for a writer, which
// would hang the GUI thread, and a socket or a device has no size to follow. Empty for regular
// files, for directories (opening one fails by itself) and for paths that do not exist.
QString specialFileError(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return QStringLiteral("Not a regular file");
    return {};
}

// Why a path that is not a named pipe, a socket or a device could not be opened.
LineProvider::Problem openProblem(const QString &path)
{
    if (QFileInfo(path).isDir())
        return LineProvider::Problem::Directory;
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0) {
        if (errno == EACCES)
            return LineProvider::Problem::NoPermission;
        if (errno == ENOENT)
            return LineProvider::Problem::NotFound;
    }
    return LineProvider::Problem::OpenFailed;
}

} // namespace

FileLineProvider::FileLineProvider(const QString &fileName, QObject *parent)
    : IndexedLineProvider(parent)
    , m_fileName(fileName)
    , m_watcher(std::make_unique<FileWatcher>(this))
    , m_indexer(std::make_unique<FileIndexer>())
{
    m_watcher->setFileName(m_fileName);
    connect(m_watcher.get(), &FileWatcher::fileChanged, this, [this] {
        if (m_open)
            m_indexer->look();
    });
    connect(m_watcher.get(), &FileWatcher::fileCreated, this, &FileLineProvider::openAndRead);
    connect(m_watcher.get(), &FileWatcher::fileDeleted, this, &FileLineProvider::closeAndClear);
    connect(m_indexer.get(), &FileIndexer::reportReady, this, &FileLineProvider::takeReport);
    if (QFileInfo::exists(m_fileName)) {
        // What the path is tells at once why it will not be read; the read tells the rest.
        if (!specialFileError(m_fileName).isEmpty())
            setProblem(Problem::NotRegularFile);
        else if (QFileInfo(m_fileName).isDir())
            setProblem(Problem::Directory);
        QTimer::singleShot(0, this, &FileLineProvider::openAndRead);
    } else {
        qInfo() << m_fileName << "not found; waiting for it to appear";
        setProblem(Problem::NotFound);
    }
}

// The indexer's destructor ends its thread.
FileLineProvider::~FileLineProvider() = default;

void FileLineProvider::rereadLines() const
{
    m_indexer->look(true);
}

void FileLineProvider::openAndRead()
{
    // The first scheduled read may come after the watcher already had the file opened.
    if (m_open) {
        m_indexer->look();
        return;
    }
    QString error = specialFileError(m_fileName);
    Problem problem = Problem::NotRegularFile;
    if (error.isEmpty()) {
        QFile file(m_fileName);
        if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            // The indexer and the readers share a descriptor of their own. Its reads never
            // wait: one of the kernel's files that waits for data (a trace pipe) fails the read,
            // which is told, rather than holding the indexer, and closing the log with it.
            const int fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                m_open = true;
                setProblem(Problem::None);
                m_indexer->follow(std::make_shared<FileBytes>(fd));
                return;
            }
        }
        error = file.errorString();
        problem = openProblem(m_fileName);
    }
    qWarning() << "Failed to open" << m_fileName << ":" << error;
    setProblem(problem, problem == Problem::OpenFailed ? error : QString());
    m_indexer->stopFollowing();
    clearLines();
}

void FileLineProvider::closeAndClear()
{
    m_open = false;
    m_indexer->stopFollowing();
    clearLines();
    setProblem(Problem::NotFound);
    Q_EMIT readProgressChanged(0, 0);
}

void FileLineProvider::takeReport()
{
    std::optional<FileIndexer::Report> report = m_indexer->take();
    if (!report)
        return;
    if (report->replaced)
        qInfo() << "File truncated, re-reading";
    if (!report->readError.isEmpty()) {
        setProblem(Problem::ReadFailed, report->readError);
    } else if (problem() == Problem::ReadFailed &&
               (report->replaced || report->reader.lineCount() > lineCount())) {
        // Reading goes on.
        setProblem(Problem::None);
    }
    takeIndexReport(*report, m_fileName);
    setCaughtUp(report->readToEnd >= 0);
    if (report->progressTotal > 0)
        Q_EMIT readProgressChanged(report->progressDone, report->progressTotal);
}
