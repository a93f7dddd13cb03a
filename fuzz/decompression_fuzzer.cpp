// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decompression of compressed logs: arbitrary bytes behind the magic of gzip, bzip2, xz or zstd
// must be recognised as that method and decoded without a crash, a hang or a read outside a
// buffer; a stream ends (well or damaged) and stays ended. The same bytes arriving in pieces, as
// standard input's do, are recognised alike, and of a stream that ends well they give its text,
// or the start of it and the news that the rest was not read.
//
// Input: a method byte (its value modulo 4: gzip, bzip2, xz, zstd), then the bytes that follow
// the method's magic.

#include "lines/decompressor.h"
#include "lines/streamdecompressor.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "decompression_fuzzer: %s\n", what);
        std::abort();
    }
}

// More output than this is not read: a small input may stand for a huge text, which would only
// make the run slow.
constexpr qint64 mostOutput = qint64(8) << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const struct
    {
        QByteArray magic;
        Decompressor::Method method;
    } methods[] = {
        {QByteArray("\x1f\x8b", 2), Decompressor::Method::Gzip},
        {QByteArray("BZh"), Decompressor::Method::Bzip2},
        {QByteArray("\xfd"
                    "7zXZ\x00",
                    6),
         Decompressor::Method::Xz},
        {QByteArray("\x28\xb5\x2f\xfd", 4), Decompressor::Method::Zstd},
    };
    const auto &chosen = methods[data[0] % 4];
    // An exact copy, so that the sanitizers see any read past its end.
    QByteArray input = chosen.magic;
    input.append(reinterpret_cast<const char *>(data + 1), int(size - 1));
    check(Decompressor::methodOf(input.constData(), input.size()) == chosen.method,
          "the magic is not recognised");

    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    Decompressor decompressor(&buffer, chosen.method);
    // Blocks of changing sizes, each in a buffer of its own size.
    QByteArray whole;
    for (qint64 block = 1; whole.size() < mostOutput; block = block * 7 % 65521 + 1) {
        std::vector<char> out(static_cast<size_t>(block));
        const qint64 got = decompressor.read(out.data(), block);
        check(got >= 0 && got <= block, "a read gave more than asked for");
        if (got == 0)
            break;
        whole.append(out.data(), int(got));
    }
    if (whole.size() >= mostOutput)
        return 0;
    char after[16];
    check(decompressor.read(after, sizeof(after)) == 0, "an ended stream gave more");

    // In pieces of sizes taken from the input itself.
    QByteArray pieced;
    StreamDecompressor stream(
        [&pieced](const char *text, qint64 textSize) { pieced.append(text, int(textSize)); });
    for (int at = 0, i = 0; at < input.size(); ++i) {
        const int piece = std::min(1 + uchar(input.at(i % input.size())) % 97 * (i % 3 ? 1 : 700),
                                   int(input.size()) - at);
        stream.push(input.constData() + at, piece);
        at += piece;
    }
    stream.end();
    check(stream.method() == chosen.method, "the magic is not recognised in pieces");
    if (!decompressor.isDamaged()) {
        check(whole.startsWith(pieced), "the text in pieces differs");
        check(pieced.size() == whole.size() || stream.isDamaged(),
              "text in pieces is missing untold");
    }
    return 0;
}
