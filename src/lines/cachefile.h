// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/**
 * A temporary file in the cache location that holds a log's lines as plain text (a compressed
 * log decompressed, a rotated set joined), removed when the object goes.
 *
 * Its name, "joined-<process id>-<random>.log", tells what it is, and the process holds a lock
 * on it for as long as it is open: removeLeftovers() at the next start removes the files whose
 * lock nobody holds (left by a crash), never those of another running instance. Owned by a line
 * source on the GUI thread; the descriptor is shared with its threads, which only read and
 * append.
 */
class CacheFile
{
public:
    // Makes the file in directory (the cache location when empty); isOpen() tells whether it
    // could, errorString() why not.
    explicit CacheFile(const QString &directory = QString());
    ~CacheFile();
    CacheFile(const CacheFile &) = delete;
    CacheFile &operator=(const CacheFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Removes the files of this kind in directory (the cache location when empty) that no
    // running process holds; returns how many.
    static int removeLeftovers(const QString &directory = QString());

private:
    int m_fd = -1;
    QString m_path;
    QString m_error;
};
