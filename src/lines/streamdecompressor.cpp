// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/streamdecompressor.h"

#include "lines/bytequeue.h"

#include <utility>

namespace
{

// The decompressor reads a stream's header from the first bytes it is given: it reads nothing
// before this many came (or the stream ended).
constexpr qint64 headerBytes = 64;
// This is the size of the buffer each decompressor read fills.
constexpr int blockBytes = 1 << 20;

} // namespace

StreamDecompressor::StreamDecompressor(Text text)
    : m_text(std::move(text))
{}

StreamDecompressor::~StreamDecompressor() = default;

void StreamDecompressor::push(const char *data, qint64 size)
{
    switch (m_stage) {
    case Stage::FirstBytes:
        // While the bytes gathered could still begin a known magic, the decision waits for more.
        // This holds even if that takes several pushes.
        m_first.append(data, int(size));
        if (Decompressor::startsLikeMagic(m_first.constData(), m_first.size()))
            return;
        recognise();
        return;
    case Stage::Plain:
        m_text(data, size);
        return;
    case Stage::Compressed:
        m_queue->append(data, size);
        decode();
        return;
    // Once a compressed stream ended, any further byte means damage and is dropped.
    case Stage::Ended:
        // Data after the end of a compressed stream: no part of its text.
        m_damaged = true;
        return;
    }
}

void StreamDecompressor::end()
{
    m_inputEnded = true;
    // An input that ends before its kind is known is decided on what came, even nothing, which
    // gives a plain stream with no text.
    if (m_stage == Stage::FirstBytes)
        recognise();
    if (m_stage == Stage::Compressed) {
        m_queue->end();
        decode();
    }
}

void StreamDecompressor::recognise()
{
    const QByteArray first = std::exchange(m_first, QByteArray());
    m_method = Decompressor::methodOf(first.constData(), first.size());
    if (m_method == Decompressor::Method::None) {
        m_stage = Stage::Plain;
        // The bytes held back while recognising are the plain text's start and go out first.
        if (!first.isEmpty())
            m_text(first.constData(), first.size());
        return;
    }
    m_stage = Stage::Compressed;
    m_queue = std::make_unique<ByteQueue>();
    // The held-back bytes are the compressed stream's header, so they go into the queue before the
    // decompressor is made on it.
    m_queue->append(first.constData(), first.size());
    m_decompressor = std::make_unique<Decompressor>(m_queue.get(), m_method);
    m_buffer.resize(blockBytes);
    decode();
}

void StreamDecompressor::decode()
{
    // Decoding starts only once 64 bytes are queued or input ended; after that, every push
    // decodes. For example, 10 bytes with a gzip magic wait, and decoding begins once 60 more
    // arrive.
    if (!m_decoding && m_queue->bytesAvailable() < headerBytes && !m_inputEnded)
        return;
    m_decoding = true;
    for (qint64 got; (got = m_decompressor->read(m_buffer.data(), m_buffer.size())) > 0;)
        m_text(m_buffer.constData(), got);
    // At the stream's end its damage state is kept and the decoder, queue and buffer are released.
    // Later pushes then land in Ended.
    if (m_decompressor->hasEnded()) {
        m_stage = Stage::Ended;
        m_damaged = m_decompressor->isDamaged();
        m_decompressor.reset();
        m_queue.reset();
        m_buffer = QByteArray();
    }
}
