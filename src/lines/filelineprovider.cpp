// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/filelineprovider.h"

#include "lines/filewatcher.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{

// Bytes taken from the file per read call: bounded, so no read comes near Qt's 2 GiB limits.
constexpr qint64 readBlockBytes = 4 << 20;
// How many of the file's first bytes are kept to recognise a file replaced in place.
constexpr int fileStartBytes = 4096;
// One read adds at most one line per byte (plus a few cut lines), so stopping here keeps the
// line count within an int.
constexpr size_t mostLinesBeforeRead = size_t(std::numeric_limits<int>::max()) - 2 * readBlockBytes;

// Why the path is not opened at all: opening a named pipe for reading waits for a writer, which
// would hang the GUI thread, and a socket or a device has no size to follow. Empty for regular
// files, for directories (opening one fails by itself) and for paths that do not exist.
QString specialFileError(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        return QStringLiteral("Not a regular file");
#else
    Q_UNUSED(path)
#endif
    return {};
}

} // namespace

FileLineProvider::FileLineProvider(const QString &fileName, QObject *parent)
    : LineProvider(parent)
    , m_fileName(fileName)
    , m_watcher(std::make_unique<FileWatcher>(this))
    , m_file(std::make_unique<QFile>(this))
{
    clearContent();
    m_watcher->setFileName(m_fileName);
    m_file->setFileName(m_fileName);
    connect(m_watcher.get(), &FileWatcher::fileChanged, this, &FileLineProvider::readNewData);
    connect(m_watcher.get(), &FileWatcher::fileCreated, this, &FileLineProvider::openAndRead);
    connect(m_watcher.get(), &FileWatcher::fileDeleted, this, &FileLineProvider::closeAndClear);
    if (QFileInfo::exists(m_fileName))
        QTimer::singleShot(0, this, &FileLineProvider::openAndRead);
}

FileLineProvider::~FileLineProvider() = default;

QStringRef FileLineProvider::line(int index) const
{
    Q_ASSERT(index >= 0 && index < lineCount());
    if (index < 0 || index >= lineCount())
        return {};
    return m_content.line(index);
}

int FileLineProvider::lineCount() const
{
    return m_content.lineCount();
}

void FileLineProvider::openAndRead()
{
    // The first scheduled read may come after the watcher already had the file opened.
    if (m_file->isOpen()) {
        readNewData();
        return;
    }
    const int old = lineCount();
    const QString refusal = specialFileError(m_fileName);
    if (refusal.isEmpty() && m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        readNewData();
        return;
    }
    qWarning() << "Failed to open" << m_fileName << ":"
               << (refusal.isEmpty() ? m_file->errorString() : refusal);
    clearContent();
    Q_EMIT lineCountChanged(lineCount(), old);
}

void FileLineProvider::readNewData()
{
    if (!m_file->isOpen())
        return;
    int old = lineCount();
    const qint64 size = m_file->size();
    // A size below what was read means truncation. Changed first bytes mean the file was
    // replaced in place (copytruncate) and maybe written past its old size before this look.
    // The same size and the same first bytes is no change at all: appends already read, or only
    // the file's attributes changed.
    if (m_lastSize > 0 && (size < m_lastSize || !startMatchesFile())) {
        qInfo() << "File truncated, re-reading";
        clearContent();
        Q_EMIT lineCountChanged(lineCount(), old);
        old = 0;
    }
    readUpTo(size);
    if (lineCount() > old)
        Q_EMIT lineCountChanged(lineCount(), old);
}

void FileLineProvider::closeAndClear()
{
    const int old = lineCount();
    m_file->close();
    clearContent();
    Q_EMIT lineCountChanged(lineCount(), old);
}

void FileLineProvider::clearContent()
{
    if (m_file->isOpen())
        m_file->seek(0);
    m_lastSize = 0;
    m_content.clear();
    m_fileStart.clear();
}

bool FileLineProvider::startMatchesFile()
{
    if (!m_file->seek(0))
        return false;
    const QByteArray start = m_file->read(m_fileStart.size());
    m_file->seek(m_lastSize);
    return start == m_fileStart;
}

// Reads from where the last read stopped up to size, in bounded blocks. Bytes written after size
// are left for the change notification they cause.
void FileLineProvider::readUpTo(qint64 size)
{
    QByteArray buffer;
    while (m_lastSize < size) {
        if (size_t(lineCount()) > mostLinesBeforeRead) {
            qWarning() << "Too many lines, not reading further in" << m_fileName;
            return;
        }
        const qint64 wanted = std::min(readBlockBytes, size - m_lastSize);
        buffer.resize(int(wanted));
        const qint64 got = m_file->read(buffer.data(), wanted);
        if (got < 0)
            qWarning() << "Failed to read" << m_fileName << ":" << m_file->errorString();
        if (got <= 0)
            return; // the file shrank meanwhile, or cannot be read; the next change tells
        if (m_fileStart.size() < fileStartBytes)
            m_fileStart.append(buffer.constData(),
                               int(std::min<qint64>(got, fileStartBytes - m_fileStart.size())));
        m_lastSize += got;
        const int cuts = m_content.appendUtf8(buffer.constData(), int(got), size - m_lastSize);
        for (int i = 0; i < cuts; ++i)
            qWarning() << "Splitting an overlong line in" << m_fileName;
    }
}
