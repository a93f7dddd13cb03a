// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines/decompressor.h"

#include <QByteArray>

#include <functional>
#include <memory>

class ByteQueue;

/**
 * The text of a stream whose bytes arrive in pieces (standard input): a compressed stream (gzip,
 * bzip2, xz, zstd, recognised by its first bytes, as a file is) decompressed, anything else as it
 * is. The text goes to the function given, as the pieces that complete it arrive. After the end
 * of a compressed stream, well or damaged, whatever else arrives is no part of it and dropped.
 *
 * Plain data of the thread that reads the stream.
 */
class StreamDecompressor
{
public:
    using Text = std::function<void(const char *data, qint64 size)>;

    explicit StreamDecompressor(Text text);
    ~StreamDecompressor();
    StreamDecompressor(const StreamDecompressor &) = delete;
    StreamDecompressor &operator=(const StreamDecompressor &) = delete;

    // The next bytes of the stream.
    void push(const char *data, qint64 size);
    // The stream ended (for now: a plain one may go on).
    void end();

    // None until the first bytes told, and for a plain stream.
    Decompressor::Method method() const { return m_method; }
    // The compressed data ended before its end, was corrupt, or had more after its end; the text
    // decoded before went on.
    bool isDamaged() const { return m_damaged; }

private:
    enum class Stage
    {
        FirstBytes, // not known yet what the stream is
        Plain,
        Compressed,
        Ended, // the compressed stream ended
    };

    void recognise();
    void decode();

    const Text m_text;
    Stage m_stage = Stage::FirstBytes;
    Decompressor::Method m_method = Decompressor::Method::None;
    QByteArray m_first;
    std::unique_ptr<ByteQueue> m_queue;
    std::unique_ptr<Decompressor> m_decompressor;
    QByteArray m_buffer;
    bool m_decoding = false;
    bool m_inputEnded = false;
    bool m_damaged = false;
};
