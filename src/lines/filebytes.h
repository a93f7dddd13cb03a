// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/bytesource.h"

/**
 * The bytes of an open file, read with pread(), so that any number of threads read at once
 * without a shared position. Owns its descriptor and closes it with the last reader. A file cut
 * short under a read gives fewer bytes, never a fault (no mapping is involved).
 */
class FileBytes : public ByteSource
{
public:
    // Takes over the open descriptor fd.
    explicit FileBytes(int fd);
    ~FileBytes() override;

    qint64 read(qint64 offset, char *out, qint64 size) const override;
    int descriptor() const { return m_fd; }

private:
    const int m_fd;
};
