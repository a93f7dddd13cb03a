// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>

/**
 * A sequential device that hands out the bytes appended to it, in order: the source of a reader
 * that pulls (a Decompressor) for bytes that are pushed as they arrive. A read gives what is there,
 * nothing when nothing is waiting; atEnd() once end() was called and every byte was read.
 *
 * Open for reading from its construction. Plain data of the thread that uses it.
 */
class ByteQueue : public QIODevice
{
public:
    ByteQueue();
    ~ByteQueue() override;

    void append(const char *data, qint64 size);
    // No more bytes come.
    void end();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_bytes;
    int m_read = 0; // the bytes of m_bytes handed out
    bool m_ended = false;
};
