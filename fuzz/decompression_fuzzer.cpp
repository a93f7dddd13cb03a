// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decompression of compressed logs: arbitrary bytes behind the magic of gzip, bzip2, xz or zstd
// must be recognised as that method and decoded without a crash, a hang or a read outside a
// buffer; a stream ends (well or damaged) and stays ended.
//
// Input: a method byte (its value modulo 4: gzip, bzip2, xz, zstd), then the bytes that follow
// the method's magic.

#include "lines/decompressor.h"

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
    qint64 total = 0;
    for (qint64 block = 1; total < mostOutput; block = block * 7 % 65521 + 1) {
        std::vector<char> out(static_cast<size_t>(block));
        const qint64 got = decompressor.read(out.data(), block);
        check(got >= 0 && got <= block, "a read gave more than asked for");
        if (got == 0)
            break;
        total += got;
    }
    if (total < mostOutput) {
        char after[16];
        check(decompressor.read(after, sizeof(after)) == 0, "an ended stream gave more");
    }
    return 0;
}
