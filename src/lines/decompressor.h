// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class KCompressionDevice;
class QIODevice;

/**
 * Reads a compressed stream: gzip, bzip2, xz or zstd, recognised by its first bytes, through
 * KDE Frameworks' KCompressionDevice. Data cut short or corrupt ends the stream as damaged, never
 * with a crash or a hang: what was decoded before the damage is handed out first. A sequential
 * source that has no byte for now but has not ended (a ByteQueue) does not end the stream: read()
 * gives nothing then, and more once the source has more.
 *
 * Plain data owned by whoever reads the stream, on that thread only.
 */
class Decompressor
{
public:
    enum class Method
    {
        None,
        Gzip,
        Bzip2,
        Xz,
        Zstd,
    };
    // How many first bytes tell the method.
    static constexpr int magicBytes = 6;

    // The method whose magic data starts with; None for anything else (also a zip archive).
    static Method methodOf(const char *data, qint64 size);
    // Whether data, shorter than a magic, is the start of one: more bytes may still make it a
    // compressed stream.
    static bool startsLikeMagic(const char *data, qint64 size);
    // The method of the regular file at path; None when it is none of them, no regular file
    // (opening a named pipe would wait for a writer) or cannot be read.
    static Method methodOfFile(const QString &path);
    // The same for an open descriptor, read where it is (its offset stays).
    static Method methodOfDescriptor(int fd);

    // Reads source, open for reading at the start of the compressed data; does not own it.
    Decompressor(QIODevice *source, Method method);
    ~Decompressor();
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    // Decodes up to size bytes into out; returns the bytes decoded, 0 once the stream ended
    // (hasEnded(); isDamaged() tells whether it ended well) or while the source waits for more.
    qint64 read(char *out, qint64 size);
    bool hasEnded() const { return m_ended; }
    bool isDamaged() const { return m_damaged; }

private:
    QIODevice *const m_source;
    std::unique_ptr<KCompressionDevice> m_device;
    bool m_ended = false;
    bool m_damaged = false;
};
