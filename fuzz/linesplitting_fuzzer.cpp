// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Line splitting of the line sources: arbitrary bytes appended in arbitrary pieces must give the
// same lines as the same bytes in one piece, and each complete line must be what Qt's UTF-8
// decoder makes of it.
//
// Input: a flags byte, three piece sizes (used in turn, 1 to 256 bytes), then the text.
//   flags bit 0      lines keep their newline (standard input) instead of dropping it
//   flags bits 1–2   chunk size: 8M, 1, 7 or 64 characters
//   flags bits 3–4   longest line: 64M, 2, 5 or 100 characters
//   flags bit 5      the input ends after the text (endLine())

#include "lines/linestore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "linesplitting_fuzzer: %s\n", what);
        std::abort();
    }
}

void compareStores(const LineStore &whole, const LineStore &pieces)
{
    check(whole.lineCount() == pieces.lineCount(), "line counts differ");
    for (int i = 0; i < whole.lineCount(); ++i)
        check(whole.line(i) == pieces.line(i), "a line differs");
}

// Each complete line against QString::fromUtf8() of its bytes alone; only the very first line
// may lose a byte order mark, so later lines are decoded behind an ASCII byte.
void compareWithQt(const LineStore &store, const QByteArray &text)
{
    int start = 0;
    int index = 0;
    for (int newline = text.indexOf('\n'); newline >= 0; newline = text.indexOf('\n', start)) {
        const QByteArray bytes =
            (start == 0 ? QByteArray() : QByteArray("x")) + text.mid(start, newline - start);
        QString expected = QString::fromUtf8(bytes.constData(), bytes.size());
        if (start != 0)
            expected.remove(0, 1);
        check(index < store.lineCount(), "a complete line is missing");
        check(store.line(index) == expected, "a line is not what Qt decodes");
        ++index;
        start = newline + 1;
    }
    check(store.lineCount() == index, "more lines than newlines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > (1 << 20))
        return 0;
    const uint8_t flags = data[0];
    const int pieceSizes[] = {data[1] + 1, data[2] + 1, data[3] + 1};
    const auto terminators =
        flags & 1 ? LineStore::Terminators::Kept : LineStore::Terminators::Stripped;
    const int chunkChoices[] = {LineStore::defaultChunkChars, 1, 7, 64};
    const int longestChoices[] = {LineStore::defaultLongestLineChars, 2, 5, 100};
    const int chunkChars = chunkChoices[(flags >> 1) & 3];
    const int longest = longestChoices[(flags >> 3) & 3];
    const bool ended = flags & 0x20;
    const char *text = reinterpret_cast<const char *>(data + 4);
    const int textSize = int(size - 4);

    LineStore whole(terminators, chunkChars, longest);
    const int wholeCuts = whole.appendUtf8(text, textSize, 0);
    LineStore pieces(terminators, chunkChars, longest);
    int pieceCuts = 0;
    for (int at = 0, i = 0; at < textSize; ++i) {
        const int piece = std::min(pieceSizes[i % 3], textSize - at);
        // What is still to come is told only where the chunks are small: unknown, a chunk is
        // reserved whole.
        const qint64 toCome = chunkChars < 100 ? -1 : textSize - at - piece;
        pieceCuts += pieces.appendUtf8(text + at, piece, toCome);
        at += piece;
    }
    check(wholeCuts == pieceCuts, "the cut lines differ");
    compareStores(whole, pieces);
    if (terminators == LineStore::Terminators::Stripped && wholeCuts == 0)
        compareWithQt(whole, QByteArray::fromRawData(text, textSize));
    if (ended) {
        whole.endLine();
        pieces.endLine();
        compareStores(whole, pieces);
    }
    return 0;
}
