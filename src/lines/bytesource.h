// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>

/**
 * The bytes behind a line index: a file read where it lies, or what standard input received.
 *
 * read() is safe on any thread, also while the bytes grow. When whoever follows the bytes finds
 * them replaced (a file truncated or rewritten), it marks the source stale: every reader holding
 * it then knows that its lines are no longer those of the log. Shared (std::shared_ptr) by the
 * line source that made it and every LineReader made from it.
 */
class ByteSource
{
public:
    ByteSource();
    virtual ~ByteSource();
    ByteSource(const ByteSource &) = delete;
    ByteSource &operator=(const ByteSource &) = delete;

    // Reads up to size bytes at offset into out; returns the bytes read, fewer only where the
    // bytes end (or were cut short meanwhile), −1 on an error.
    virtual qint64 read(qint64 offset, char *out, qint64 size) const = 0;

    bool isStale() const { return m_stale.load(std::memory_order_acquire); }
    void markStale() { m_stale.store(true, std::memory_order_release); }

protected:
    // Reads up to size bytes at offset of the file fd with pread(), which keeps no position
    // and so serves any number of threads at once; read() as to its result.
    static qint64 readFile(int fd, qint64 offset, char *out, qint64 size);

private:
    std::atomic<bool> m_stale{false};
};
