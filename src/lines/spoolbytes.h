// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/bytesource.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

/**
 * The bytes standard input received, kept as they came: the first memoryBytes in memory, the
 * rest in a temporary file that is deleted at once (it lives while it is open), so a long input
 * costs disk cache, not the process's memory. Where no temporary file can be made, everything
 * stays in memory.
 *
 * One thread appends; any thread reads bytes already appended, once it learned of them through a
 * hand-over that orders memory (a mutex or a queued signal). Owned, shared, by the standard input
 * source and the readers made from it.
 */
class SpoolBytes : public ByteSource
{
public:
    static constexpr qint64 defaultMemoryBytes = qint64(16) << 20;

    explicit SpoolBytes(qint64 memoryBytes = defaultMemoryBytes);
    ~SpoolBytes() override;

    // Keeps size more bytes; false (with the reason in error) when they could not be kept.
    bool append(const char *data, qint64 size, QString *error);
    qint64 size() const { return m_size; }

    qint64 read(qint64 offset, char *out, qint64 size) const override;

private:
    static constexpr qint64 pieceBytes = qint64(1) << 20;

    bool openFile(QString *error);

    const qint64 m_memoryBytes;
    // Memory pieces of pieceBytes each. Room for them is reserved at once, so that the list never
    // moves while readers look into it.
    std::vector<std::unique_ptr<char[]>> m_pieces;
    qint64 m_size = 0;
    // Atomic, as readers look at them while the writer goes on.
    std::atomic<qint64> m_inMemory{0}; // the first bytes, in m_pieces
    std::atomic<int> m_fd{-1};         // the rest, from m_inMemory on
    bool m_fileFailed = false;
};
