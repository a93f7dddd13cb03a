// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/bytequeue.h"

#include <algorithm>
#include <cstring>

namespace
{

// The bytes handed out are dropped once they are this many and more than those still waiting.
constexpr int dropBytes = 1 << 20;

} // namespace

ByteQueue::ByteQueue()
{
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ByteQueue::~ByteQueue() = default;

void ByteQueue::append(const char *data, qint64 size)
{
    if (m_read >= dropBytes && m_read > m_bytes.size() - m_read) {
        m_bytes.remove(0, m_read);
        m_read = 0;
    }
    m_bytes.append(data, int(size));
}

void ByteQueue::end()
{
    m_ended = true;
}

qint64 ByteQueue::bytesAvailable() const
{
    return m_bytes.size() - m_read + QIODevice::bytesAvailable();
}

bool ByteQueue::atEnd() const
{
    return m_ended && bytesAvailable() == 0;
}

qint64 ByteQueue::readData(char *data, qint64 maxSize)
{
    const int count = int(std::min<qint64>(maxSize, m_bytes.size() - m_read));
    std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}

qint64 ByteQueue::writeData(const char *, qint64)
{
    return -1;
}
