// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Line splitting of the line sources: arbitrary bytes that arrive in arbitrary pieces must give
// the same lines (where each starts and ends, which were cut) as the same bytes in one piece, and
// each complete line read on demand must be what Qt's UTF-8 decoder makes of it.
//
// Input: a flags byte, three piece sizes (used in turn, 1 to 256 bytes), then the text.
//   flags bit 0      lines keep their newline (standard input) instead of dropping it
//   flags bits 1–2   bytes kept in memory before the rest goes to a file: 16M, 1, 7 or 64
//   flags bits 3–4   longest line: 64M, 2, 5 or 100 characters
//   flags bit 5      the input ends after the text (the last line counts; with bit 0 only)

#include "lines/linereader.h"
#include "lines/linescanner.h"
#include "lines/spoolbytes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "linesplitting_fuzzer: %s\n", what);
        std::abort();
    }
}

void compareIndexes(const LineIndex &whole, const LineIndex &pieces)
{
    check(whole.lineCount() == pieces.lineCount(), "line counts differ");
    for (int i = 0; i < whole.lineCount(); ++i) {
        check(whole.lineStart(i) == pieces.lineStart(i), "a line starts elsewhere");
        check(whole.lineEnd(i) == pieces.lineEnd(i), "a line ends elsewhere");
        check(whole.isCut(i) == pieces.isCut(i), "a line is cut in one only");
    }
}

// Each complete line against QString::fromUtf8() of its bytes alone; only the very first line
// may lose a byte order mark, so later lines are decoded behind an ASCII byte.
void compareWithQt(const LineReader &reader, const QByteArray &text, bool kept)
{
    LineReader::Lines lines;
    check(reader.read(0, reader.lineCount(), lines) == LineReader::Status::Ok, "a read failed");
    int start = 0;
    int index = 0;
    for (int newline = text.indexOf('\n'); newline >= 0; newline = text.indexOf('\n', start)) {
        // A carriage return right before the newline is part of the line end, not of the text;
        // a kept line end is a newline either way.
        const int end = newline > start && text.at(newline - 1) == '\r' ? newline - 1 : newline;
        const QByteArray bytes = (start == 0 ? QByteArray() : QByteArray("x")) +
                                 text.mid(start, end - start) + (kept ? "\n" : "");
        QString expected = QString::fromUtf8(bytes.constData(), bytes.size());
        if (start != 0)
            expected.remove(0, 1);
        check(index < reader.lineCount(), "a complete line is missing");
        const size_t i = size_t(index);
        check(QStringView(lines.text).mid(lines.starts[i], lines.starts[i + 1] - lines.starts[i]) ==
                  expected,
              "a line is not what Qt decodes");
        ++index;
        start = newline + 1;
    }
    check(reader.lineCount() == index, "more lines than newlines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > (1 << 20))
        return 0;
    const uint8_t flags = data[0];
    const int pieceSizes[] = {data[1] + 1, data[2] + 1, data[3] + 1};
    const bool kept = flags & 1;
    const auto terminators =
        kept ? LineReader::Terminators::Kept : LineReader::Terminators::Stripped;
    const qint64 memoryChoices[] = {SpoolBytes::defaultMemoryBytes, 1, 7, 64};
    const int longestChoices[] = {LineScanner::defaultLongestLineChars, 2, 5, 100};
    const qint64 memory = memoryChoices[(flags >> 1) & 3];
    const int longest = longestChoices[(flags >> 3) & 3];
    const bool ended = kept && (flags & 0x20);
    const char *text = reinterpret_cast<const char *>(data + 4);
    const int textSize = int(size - 4);

    auto wholeBytes = std::make_shared<SpoolBytes>(memory);
    check(wholeBytes->append(text, textSize, nullptr), "the bytes could not be kept");
    LineScanner whole(longest);
    while (whole.scanned() < textSize)
        check(whole.scan(*wholeBytes, textSize), "a scan failed");
    const int wholeCuts = whole.takeCuts();

    auto pieceBytes = std::make_shared<SpoolBytes>(memory);
    LineScanner pieces(longest);
    int pieceCuts = 0;
    for (int at = 0, i = 0; at < textSize; ++i) {
        const int piece = std::min(pieceSizes[i % 3], textSize - at);
        check(pieceBytes->append(text + at, piece, nullptr), "the bytes could not be kept");
        at += piece;
        check(pieces.scan(*pieceBytes, at, pieceSizes[(i + 1) % 3]), "a scan failed");
        while (pieces.scanned() < at)
            check(pieces.scan(*pieceBytes, at, pieceSizes[(i + 2) % 3]), "a scan failed");
        pieceCuts += pieces.takeCuts();
    }
    check(wholeCuts == pieceCuts, "the cut lines differ");
    compareIndexes(whole.index().snapshot(), pieces.index().snapshot());
    if (wholeCuts == 0)
        compareWithQt(LineReader(pieces.index().snapshot(), pieceBytes, terminators),
                      QByteArray::fromRawData(text, textSize), kept);
    if (ended) {
        check(whole.endLine(*wholeBytes) && pieces.endLine(*pieceBytes), "the last line failed");
        compareIndexes(whole.index().snapshot(), pieces.index().snapshot());
        LineReader::Lines lines;
        const LineReader reader(pieces.index().snapshot(), pieceBytes, terminators);
        check(reader.read(0, reader.lineCount(), lines) == LineReader::Status::Ok, "a read failed");
    }
    return 0;
}
